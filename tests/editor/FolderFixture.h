#pragma once

#include "FormFixture.h"

#include "signfile/DotFile.h"
#include "signfile/Picture.h"

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// What the tests of opening, saving and dropping files share: a scratch
// folder per test and the window's whole visible state.
namespace folder_fixture {

inline void writeBytes(const QString& path, const std::string& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path.toStdString();
}

inline std::string datBytes(const signfile::Picture& p) {
    const auto bytes = signfile::encodeDotFile(p);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::vector<TColor> pixelsOf(const TBitmap& b) {
    return {b.Data(), b.Data() + static_cast<std::size_t>(b.Width()) * b.Height()};
}

// Everything Open shows, which a failed or declined command must leave
// exactly as it was.
struct Screen {
    std::vector<TColor> raster, preview;
    QString edit1, fileName, edit11, edit12, edit13, edit14;
    int bar = 0;
    bool operator==(const Screen&) const = default;
};

class FolderTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        EditorTest::TearDown();
        // Qt's own removal passes over names that are no UTF-8 and leaves
        // the folder behind; this one takes names as bytes.
        std::error_code ignored;
        std::filesystem::remove_all(dir.path().toStdString(), ignored);
    }

    QString at(const QString& name) const { return dir.filePath(name); }

    TCanvas& preview() { return *form->PaintBox1->Canvas(); }

    Screen screen() {
        return {pixelsOf(raster().Bitmap()),   pixelsOf(preview().Bitmap()),
                form->Edit1->Text(),           form->FileName,
                form->Edit11->Text(),          form->Edit12->Text(),
                form->Edit13->Text(),          form->Edit14->Text(),
                form->ProgressBar1->Position()};
    }

    QTemporaryDir dir;
};

} // namespace folder_fixture
