#include "transit/FeedTables.h"

#include <charconv>

namespace transit {

RouteRows::RouteRows(const FeedFiles& files, const FeedNotes& notes)
    : table_(files, "routes.txt", {"route_id"}, notes), id_(table_.column("route_id")),
      shortName_(table_.column("route_short_name")) {}

TripRows::TripRows(const FeedFiles& files, const FeedNotes& notes)
    : table_(files, "trips.txt", {"route_id", "trip_id"}, notes), id_(table_.column("trip_id")),
      route_(table_.column("route_id")), headsign_(table_.column("trip_headsign")) {}

StopTimeRows::StopTimeRows(const FeedFiles& files, const FeedNotes& notes)
    : table_(files, "stop_times.txt", {"trip_id", "stop_id", "stop_sequence"}, notes),
      trip_(table_.column("trip_id")), stop_(table_.column("stop_id")),
      sequence_(table_.column("stop_sequence")), headsign_(table_.column("stop_headsign")) {}

StopTimeRow StopTimeRows::row() const {
    const std::string& text = table_.field(sequence_);
    std::int64_t sequence = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sequence);
    if (error != std::errc() || end != text.data() + text.size())
        throw FeedError(FeedFault::BadNumber, table_.name(), table_.line())
            .inColumn("stop_sequence")
            .withRow(table_.columns(), table_.fields());
    return {table_.field(trip_), table_.field(stop_), sequence, table_.field(headsign_)};
}

StopRows::StopRows(const FeedFiles& files, const FeedNotes& notes)
    : table_(files, "stops.txt", {"stop_id", "stop_name"}, notes), id_(table_.column("stop_id")),
      name_(table_.column("stop_name")) {}

TranslationRows::TranslationRows(const FeedFiles& files, const FeedNotes& notes)
    : table_(files, "translations.txt", {}, notes) {
    const auto has = [&](const char* name) { return table_.hasColumn(name); };
    language_ = table_.column("lang");
    translation_ = table_.column("translation");
    if (has("trans_id") && has("lang") && has("translation")) {
        shape_ = Shape::TextItself;
        value_ = table_.column("trans_id");
        return;
    }
    if (has("table_name") && has("field_name") && has("language") && has("translation")) {
        shape_ = Shape::TableField;
        tableName_ = table_.column("table_name");
        field_ = table_.column("field_name");
        record_ = table_.column("record_id");
        value_ = table_.column("field_value");
        language_ = table_.column("language");
    }
}

TranslationRow TranslationRows::row() const {
    return {table_.field(tableName_), table_.field(field_),    table_.field(record_),
            table_.field(value_),     table_.field(language_), table_.field(translation_)};
}

} // namespace transit
