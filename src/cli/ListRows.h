#pragma once

#include "cli/InputFiles.h"
#include "cli/LayoutFiles.h"
#include "signlayout/Layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <variant>
#include <vector>

// What batch and feed share: a row of a list drawn through a layout, the
// row's name and its checks, and the progress line on a terminal.
namespace cli {

// A line on a terminal that says how far the command has got; nothing when
// standard error goes elsewhere.
class Progress {
public:
    // `command` names the command on the line ("batch").
    Progress(const QString& command, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `doing` says "... %1 of %2 rows"; shown every 16 and at the end.
    void show(const QString& doing, std::size_t done);
    // `doing` in full, at once.
    void say(const QString& doing);
    // `line` on standard error on a line of its own, terminal or not,
    // with the progress line drawn again under it.
    void interject(const QString& line);

private:
    void draw(const QString& line);

    QString command_;
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
    QString last_;
};

// The placeholders of a row: each column's name for its field.
signlayout::Placeholders rowValues(const std::vector<std::string>& columns,
                                   const std::vector<std::string>& fields);

// A row's name as its files are named: the field's own bytes, in the
// composed form (NFC), so that a name typed with a combining mark and the
// same name typed precomposed are one name, as they look.
QString rowName(const std::string& field);

// The names of the rows so far, each kept as its digest with its row
// number: a list of long names would otherwise keep all of them.
class RowNames {
public:
    // The row that `name` named before, or nothing when it is new.
    std::optional<std::size_t> insert(const QString& name, std::size_t row);

private:
    std::map<QByteArray, std::size_t> seen_;
};

// Why a row's name cannot name its files, or nothing when it can.
QString rowNameFault(const QString& name, std::size_t row, RowNames& seen);

// A text as a field of a list that feed writes, for a spreadsheet to show
// as text: one that a spreadsheet would take for a formula (its first
// character is =, +, -, @, a tab or a carriage return) gets a ' in front,
// as a spreadsheet itself marks a text; so does one that starts with ' and
// then one of those or another ', so that batchField takes back exactly
// the text. Any other text is as it was.
std::string guardedField(const std::string& text);
// A field of a list as batch reads it: a ' that starts it and is followed
// by =, +, -, @, a tab, a carriage return or another ' goes.
std::string batchField(std::string field);
// `fields` as a row of such a list, each guarded and in quotes where it
// holds a comma, a quote or a line break, ended by a line break.
void appendRow(QByteArray& list, const std::vector<std::string>& fields);

// One row drawn: each page as one picture (a scrolling text still), the
// files its pages and frames become, and what each text needed to fit.
struct DrawnRow {
    std::vector<int> pages; // of the layout, 1-based, each drawn
    std::vector<signfile::Picture> pictures;
    // Whether each of `pictures` is a page whose text scrolls.
    std::vector<bool> scrolling;
    std::vector<OutputFile> files;
    std::vector<signlayout::FitOutcome> fits;
};

// One row drawn through `layout` into `folder`, its files named from
// `name` as batch names them, its scrolling pages as `output` says, or the
// row's faults.
std::variant<DrawnRow, std::vector<signlayout::LayoutFault>>
drawRow(const signlayout::Layout& layout, const signlayout::Placeholders& values,
        const QString& folder, const QString& name, signlayout::LayoutResources& resources,
        signlayout::ValuePaths valuePaths, signlayout::ScrollOutput output,
        signlayout::PlannedDrawings* planned = nullptr);

} // namespace cli
