#include "FolderFixture.h"
#include "TestPictures.h"

#include "signfile/DotFile.h"
#include "signfile/Picture.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using folder_fixture::datBytes;
using folder_fixture::FolderTest;
using folder_fixture::Screen;
using folder_fixture::writeBytes;
using signfile::Picture;
using testing_support::waitFor;

void writePicture(const QString& path, const Picture& picture) {
    writeBytes(path, datBytes(picture));
}

std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// How the window answered each step of one drag.
struct DragAnswer {
    bool enter = false, move = false, drop = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// The file managers' drag: copy, move or link offered, the left button held.
constexpr Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A whole drag over the window's raster and the drop, as Qt delivers them
// to the widget under the pointer: the move and the drop reach the window
// only after it took the drag on entering.
DragAnswer dragOnto(QWidget* target, const QMimeData& data) {
    const QPoint at(500, 200);
    DragAnswer answer;
    QDragEnterEvent enter(at, Offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    answer.enter = enter.isAccepted();
    QDragMoveEvent move(at, Offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(answer.enter);
    QApplication::sendEvent(target, &move);
    answer.move = move.isAccepted();
    QDropEvent drop(QPointF(at), Offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    answer.drop = drop.isAccepted();
    answer.dropAction = drop.dropAction();
    return answer;
}

class FileDrop : public FolderTest {
protected:
    // Drops `data` on `target` and lets the queued open run; an error box
    // is closed and its text kept in `errorText`.
    DragAnswer drop(QWidget* target, const QMimeData& data) {
        const auto error = closeErrorBox();
        const DragAnswer answer = dragOnto(target, data);
        QTest::qWait(50);
        QApplication::processEvents();
        errorShown = error->seen;
        errorText = error->text;
        error->stop();
        return answer;
    }

    bool errorShown = false;
    QString errorText;
};

TEST_F(FileDrop, OneDatFileOpensExactlyAsFileOpenDoes) {
    const QString path = at("route.dat"), other = at("other.dat");
    writePicture(path, signfile::test::randomPicture(11));
    writePicture(other, signfile::test::randomPicture(12));
    // Round dots drawn before the first grid redraw have thinner outlines,
    // so both ways of opening start after one Open.
    openFile(other);
    openFile(path);
    const Screen afterOpen = screen();

    // The other picture again, so the drop has everything to change back.
    openFile(other);
    ASSERT_FALSE(screen().raster == afterOpen.raster);
    ASSERT_NE(screen().edit1, afterOpen.edit1);

    const DragAnswer answer = drop(form.get(), *filesData({path}));
    EXPECT_TRUE(answer.enter);
    EXPECT_TRUE(answer.move);
    EXPECT_TRUE(answer.drop);
    EXPECT_EQ(answer.dropAction, Qt::CopyAction) << "the file manager must not move the file";
    EXPECT_FALSE(errorShown) << errorText.toStdString();

    const Screen afterDrop = screen();
    EXPECT_EQ(afterDrop.edit1, path);
    EXPECT_EQ(afterDrop.fileName, path);
    EXPECT_TRUE(afterDrop.raster == afterOpen.raster) << "the raster differs from Open's";
    EXPECT_TRUE(afterDrop.preview == afterOpen.preview) << "the preview differs from Open's";
    EXPECT_EQ(afterDrop.edit11, afterOpen.edit11);
    EXPECT_EQ(afterDrop.edit12, afterOpen.edit12);
    EXPECT_EQ(afterDrop.edit13, afterOpen.edit13);
}

// A drop replaces the picture as Open does, so it asks first too.
TEST_F(FileDrop, AChangedPictureIsKeptWhenTheQuestionIsCancelled) {
    const QString path = at("route.dat");
    writePicture(path, signfile::test::randomPicture(15));
    discardChanges = false;
    paintDot(3, 3, raster::Red);
    const Screen before = screen();
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
        const auto asked = testing_support::onNextModalNamed(
            form.get(), QStringLiteral("SaveChangesBox"),
            [answer](QWidget* modal, testing_support::ModalSeen& seen) {
                seen.text = static_cast<QMessageBox*>(modal)->text();
                static_cast<QMessageBox*>(modal)->button(answer)->click();
            });
        drop(form.get(), *filesData({path}));
        EXPECT_TRUE(asked->seen);
        EXPECT_EQ(asked->text, QStringLiteral("Save changes to \"NoName.dat\"?"));
        asked->stop();
        if (answer == QMessageBox::Cancel) {
            EXPECT_TRUE(screen() == before) << "the cancelled drop changed the window";
        }
    }
    EXPECT_EQ(form->FileName, path);
    EXPECT_FALSE(form->PictureChanged);
}

TEST_F(FileDrop, ADatFileDroppedOnTheNameFieldOpensInsteadOfPastingItsAddress) {
    const QString path = at("route.dat");
    writePicture(path, signfile::test::randomPicture(13));
    // File managers offer the address as text too, which the field on its
    // own would paste.
    const auto data = filesData({path});
    data->setText(QUrl::fromLocalFile(path).toString());
    const DragAnswer answer = drop(form->Edit1, *data);
    EXPECT_TRUE(answer.drop);
    EXPECT_FALSE(errorShown) << errorText.toStdString();
    EXPECT_EQ(form->Edit1->Text(), path);
    EXPECT_EQ(form->FileName, path);
}

TEST_F(FileDrop, AShortFileShowsOpensErrorBoxAndChangesNothing) {
    openPicture(at("before.dat"), signfile::test::randomPicture(14));
    const Screen before = screen();
    const QString path = at("short.dat");
    writeBytes(path, std::string(1000, '\0'));

    const DragAnswer answer = drop(form.get(), *filesData({path}));
    EXPECT_TRUE(answer.drop) << "the window takes the file; Open's check refuses it";
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(errorText.contains(path)) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(QStringLiteral(" 1000 bytes"))) << errorText.toStdString();
    EXPECT_TRUE(screen() == before) << "a refused file changed the window";
}

// ---- A dropped name that is no UTF-8 -------------------------------------------

// Writes `bytes` to `path`, given as bytes.
void plant(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

struct NotUtf8Drop {
    const char* name;
    bool twin; // keep\uFFFD.dat, which keep\xff.dat reads as, lies beside it
    friend void PrintTo(const NotUtf8Drop& c, std::ostream* os) { *os << c.name; }
};

const NotUtf8Drop notUtf8Drops[] = {{"Alone", false}, {"BesideItsTwin", true}};

class FileDropNotUtf8 : public FileDrop, public testing::WithParamInterface<NotUtf8Drop> {};

// A file manager sends keep\xff.dat as file:///…/keep%FF.dat, and Qt gives
// its local path as text with U+FFFD: opened by that text, it would be
// keep\uFFFD.dat, or no file.
TEST_P(FileDropNotUtf8, IsRefusedWithWhyAndTheTwinIsNotRead) {
    openPicture(at("before.dat"), signfile::test::randomPicture(31));
    const Screen before = screen();
    const std::string folder = dir.path().toStdString();
    plant(folder + "/keep\xff.dat", datBytes(signfile::test::randomPicture(32)));
    if (GetParam().twin)
        plant(folder + "/keep\xef\xbf\xbd.dat", datBytes(signfile::test::randomPicture(33)));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(folder).toPercentEncoding("/") + "/keep%FF.dat")});
    ASSERT_TRUE(data->urls().constFirst().isLocalFile());

    const DragAnswer answer = drop(form.get(), *data);
    EXPECT_TRUE(answer.drop);
    EXPECT_TRUE(errorShown) << "the drop opened a file by a name it cannot tell apart";
    EXPECT_TRUE(errorText.contains(QStringLiteral("cannot be written in this system's encoding")))
        << errorText.toStdString();
    EXPECT_TRUE(screen() == before) << "the drop changed the window";
}

INSTANTIATE_TEST_SUITE_P(, FileDropNotUtf8, testing::ValuesIn(notUtf8Drops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Drags the window refuses --------------------------------------------------

struct RefusedDrag {
    const char* name;
    // Lays out files in `folder` and answers what is dragged.
    std::function<std::unique_ptr<QMimeData>(const QString& folder)> make;
    friend void PrintTo(const RefusedDrag& c, std::ostream* os) { *os << c.name; }
};

const RefusedDrag refusedDrags[] = {
    {"TwoDatFiles",
     [](const QString& folder) {
         writePicture(folder + "/a.dat", signfile::test::randomPicture(1));
         writePicture(folder + "/b.dat", signfile::test::randomPicture(2));
         return filesData({folder + "/a.dat", folder + "/b.dat"});
     }},
    {"AFolder",
     [](const QString& folder) {
         QDir(folder).mkdir("pictures");
         return filesData({folder + "/pictures"});
     }},
    {"AFolderNamedLikeADatFile",
     [](const QString& folder) {
         QDir(folder).mkdir("route.dat");
         return filesData({folder + "/route.dat"});
     }},
    // The hex table of 146 lines is longer than 1024 bytes: opened, its
    // text would become a picture of noise.
    {"ATextFileBesideTheDatFile",
     [](const QString& folder) {
         writeBytes(folder + "/route.txt", std::string(2000, '0'));
         return filesData({folder + "/route.txt"});
     }},
    {"AnHttpAddress",
     [](const QString&) {
         auto data = std::make_unique<QMimeData>();
         data->setUrls({QUrl(QStringLiteral("http://example.org/route.dat"))});
         return data;
     }},
    {"PlainText",
     [](const QString& folder) {
         writePicture(folder + "/route.dat", signfile::test::randomPicture(3));
         auto data = std::make_unique<QMimeData>();
         data->setText(folder + "/route.dat");
         return data;
     }},
    {"NoUrlsAtAll",
     [](const QString&) {
         auto data = std::make_unique<QMimeData>();
         data->setUrls({});
         return data;
     }},
};

class FileDropRefused : public FileDrop, public testing::WithParamInterface<RefusedDrag> {};

TEST_P(FileDropRefused, IsNotAcceptedAndChangesNothing) {
    openPicture(at("before.dat"), signfile::test::randomPicture(21));
    const Screen before = screen();
    const auto data = GetParam().make(dir.path());

    const DragAnswer answer = drop(form.get(), *data);
    EXPECT_FALSE(answer.enter) << "the pointer would not show that the drop is refused";
    EXPECT_FALSE(answer.move);
    EXPECT_FALSE(answer.drop);
    EXPECT_FALSE(errorShown) << errorText.toStdString();
    EXPECT_TRUE(screen() == before) << "a refused drag changed the window";
}

INSTANTIATE_TEST_SUITE_P(, FileDropRefused, testing::ValuesIn(refusedDrags),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
