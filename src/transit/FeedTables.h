#pragma once

#include "transit/FeedFiles.h"

#include <cstdint>
#include <string>

// The tables of a feed that destinations are made of, each read a row at a
// time into a row of its own type: the columns are found by name once, when
// the table is opened, and a field that cannot be what its column says (a
// stop_sequence that is no number) refuses the feed at its row. A row's
// fields are the table's own and last until its next row is read.
namespace transit {

struct RouteRow {
    const std::string& id;
    const std::string& shortName;
};

struct TripRow {
    const std::string& id;
    const std::string& routeId;
    const std::string& headsign;
};

struct StopTimeRow {
    const std::string& tripId;
    const std::string& stopId;
    std::int64_t sequence;
    const std::string& headsign;
};

struct StopRow {
    const std::string& id;
    const std::string& name;
};

// A row of translations.txt in either of its shapes. GTFS-JP's first one
// names the translated text itself (its trans_id is `value`, and `table`
// and `field` are empty); GTFS's own names a table's field and the row by
// its id or by the field's value.
struct TranslationRow {
    const std::string& table;
    const std::string& field;
    const std::string& recordId;
    const std::string& value;
    const std::string& language;
    const std::string& translation;
};

class RouteRows {
public:
    // Throws FeedError, as Table does.
    RouteRows(const FeedFiles& files, const FeedNotes& notes);
    bool next() { return table_.next(); }
    RouteRow row() const { return {table_.field(id_), table_.field(shortName_)}; }
    const Table& table() const { return table_; }

private:
    Table table_;
    int id_;
    int shortName_;
};

class TripRows {
public:
    TripRows(const FeedFiles& files, const FeedNotes& notes);
    bool next() { return table_.next(); }
    TripRow row() const {
        return {table_.field(id_), table_.field(route_), table_.field(headsign_)};
    }
    const Table& table() const { return table_; }

private:
    Table table_;
    int id_;
    int route_;
    int headsign_;
};

class StopTimeRows {
public:
    StopTimeRows(const FeedFiles& files, const FeedNotes& notes);
    bool next() { return table_.next(); }
    // Throws FeedError (BadNumber) for a stop_sequence that is no whole
    // number.
    StopTimeRow row() const;
    const Table& table() const { return table_; }

private:
    Table table_;
    int trip_;
    int stop_;
    int sequence_;
    int headsign_;
};

class StopRows {
public:
    StopRows(const FeedFiles& files, const FeedNotes& notes);
    bool next() { return table_.next(); }
    StopRow row() const { return {table_.field(id_), table_.field(name_)}; }
    const Table& table() const { return table_; }

private:
    Table table_;
    int id_;
    int name_;
};

class TranslationRows {
public:
    enum class Shape { TextItself, TableField, Neither };

    TranslationRows(const FeedFiles& files, const FeedNotes& notes);
    // Neither: the table has the columns of neither shape and has no rows
    // to give.
    Shape shape() const { return shape_; }
    bool next() { return shape_ != Shape::Neither && table_.next(); }
    TranslationRow row() const;
    const Table& table() const { return table_; }

private:
    Table table_;
    Shape shape_ = Shape::Neither;
    int tableName_ = -1;
    int field_ = -1;
    int record_ = -1;
    int value_ = -1;
    int language_ = -1;
    int translation_ = -1;
};

} // namespace transit
