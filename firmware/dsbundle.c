#include "dsbundle.h"

#include <string.h>

/* Sizes of the header and of one entry of each table. */
#define HEADER_BYTES 76u
#define DESTINATION_BYTES 24u
#define TEXT_BYTES 16u
#define PAGE_BYTES 28u
#define BOX_BYTES 12u
#define PIECE_BYTES 4u
#define PICTURE_BYTES 8u

#define METHOD_STORED 0u
#define METHOD_LZ 1u

static uint32_t u16at(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

static uint32_t u32at(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

/* Whether `count` entries of `entry` bytes from `offset` lie within `size`;
 * in 64 bits, so that no sum or product wraps. */
static int fits(uint32_t offset, uint32_t count, uint32_t entry, uint32_t size) {
    return (uint64_t)offset + (uint64_t)count * entry <= size;
}

static const uint8_t* entry_at(const dsb_bundle* b, uint32_t table, uint32_t index,
                               uint32_t bytes) {
    return b->bytes + table + (size_t)index * bytes;
}

static int string_at(const dsb_bundle* b, uint32_t offset, uint32_t length, dsb_string* s) {
    if (!fits(offset, length, 1, b->data_size))
        return DSB_ERR_DAMAGED;
    s->text = (const char*)(b->bytes + b->data + offset);
    s->length = length;
    return DSB_OK;
}

/* The strip pieces a box of `width` columns needs for `frames` frames
 * `step` columns apart: its tape, in pieces of 128 columns. */
static uint64_t pieces_needed(uint32_t width, uint32_t frames, uint32_t step) {
    const uint64_t tape = width + (uint64_t)(frames - 1) * step;
    return (tape + DSB_COLUMNS - 1) / DSB_COLUMNS;
}

static int check_boxes(const dsb_bundle* b, const uint8_t* page) {
    const uint32_t frames = u32at(page + 8);
    const uint32_t step = u16at(page + 18);
    const uint32_t first = u32at(page + 20);
    const uint32_t count = u16at(page + 24);
    uint32_t i;
    if (!fits(first, count, 1, b->box_count))
        return DSB_ERR_DAMAGED;
    for (i = 0; i < count; ++i) {
        const uint8_t* box = entry_at(b, b->boxes, first + i, BOX_BYTES);
        const uint32_t x = box[0], y = box[1], width = box[2], height = box[3];
        if (width < 1 || height < 1 || x + width > DSB_COLUMNS || y + height > DSB_ROWS)
            return DSB_ERR_DAMAGED;
        if (!fits(u32at(box + 4), u32at(box + 8), 1, b->piece_count) ||
            u32at(box + 8) != pieces_needed(width, frames, step))
            return DSB_ERR_DAMAGED;
    }
    return DSB_OK;
}

/* Every entry of every table against the others and the data, once, so
 * that what the other calls read is known to be in range. */
static int check_tables(const dsb_bundle* b) {
    uint32_t i;
    for (i = 0; i < b->picture_count; ++i) {
        const uint8_t* picture = entry_at(b, b->pictures, i, PICTURE_BYTES);
        const uint32_t length = u16at(picture + 4);
        const uint32_t method = picture[6];
        if (!fits(u32at(picture), length, 1, b->data_size))
            return DSB_ERR_DAMAGED;
        if (!(method == METHOD_STORED && length == DSB_FRAME_BYTES) &&
            !(method == METHOD_LZ && length > 0))
            return DSB_ERR_DAMAGED;
    }
    for (i = 0; i < b->piece_count; ++i)
        if (u32at(entry_at(b, b->pieces, i, PIECE_BYTES)) >= b->picture_count)
            return DSB_ERR_DAMAGED;
    for (i = 0; i < b->page_count; ++i) {
        const uint8_t* page = entry_at(b, b->pages, i, PAGE_BYTES);
        const uint32_t frames = u32at(page + 8);
        if (u32at(page + 4) >= b->picture_count)
            return DSB_ERR_DAMAGED;
        if (frames == 0) {
            if (u16at(page + 24) != 0)
                return DSB_ERR_DAMAGED;
        } else {
            const uint32_t step = u16at(page + 18);
            if (u16at(page + 16) < 1 || step < 1 || step > DSB_COLUMNS || u16at(page + 24) < 1 ||
                check_boxes(b, page) != DSB_OK)
                return DSB_ERR_DAMAGED;
        }
    }
    for (i = 0; i < b->text_count; ++i) {
        const uint8_t* text = entry_at(b, b->texts, i, TEXT_BYTES);
        if (!fits(u32at(text), u32at(text + 4), 1, b->data_size) ||
            !fits(u32at(text + 8), u32at(text + 12), 1, b->data_size))
            return DSB_ERR_DAMAGED;
    }
    for (i = 0; i < b->destination_count; ++i) {
        const uint8_t* d = entry_at(b, b->destinations, i, DESTINATION_BYTES);
        /* In order of code, each once: what the binary search relies on. */
        if (i > 0 && u32at(d) <= u32at(d - DESTINATION_BYTES))
            return DSB_ERR_DAMAGED;
        if (!fits(u32at(d + 4), u32at(d + 8), 1, b->data_size) ||
            !fits(u32at(d + 12), u16at(d + 16), 1, b->text_count) ||
            !fits(u32at(d + 20), u16at(d + 18), 1, b->page_count))
            return DSB_ERR_DAMAGED;
    }
    return DSB_OK;
}

int dsb_open(dsb_bundle* bundle, const void* bytes, size_t size) {
    const uint8_t* p = (const uint8_t*)bytes;
    uint32_t header;
    if (!bundle || !bytes)
        return DSB_ERR_ARGUMENT;
    memset(bundle, 0, sizeof *bundle);
    if (size < 8)
        return DSB_ERR_SHORT;
    if (memcmp(p, "DSGB", 4) != 0)
        return DSB_ERR_MAGIC;
    if (u16at(p + 4) != DSB_MAJOR)
        return DSB_ERR_VERSION;
    if (size < HEADER_BYTES || u32at(p + 8) > size)
        return DSB_ERR_SHORT;
    bundle->bytes = p;
    bundle->size = u32at(p + 8);
    bundle->major = (uint16_t)u16at(p + 4);
    bundle->minor = (uint16_t)u16at(p + 6);
    header = u32at(p + 16);
    if (header < HEADER_BYTES || header > bundle->size)
        return DSB_ERR_DAMAGED;
    bundle->destinations = u32at(p + 20);
    bundle->destination_count = u32at(p + 24);
    bundle->texts = u32at(p + 28);
    bundle->text_count = u32at(p + 32);
    bundle->pages = u32at(p + 36);
    bundle->page_count = u32at(p + 40);
    bundle->boxes = u32at(p + 44);
    bundle->box_count = u32at(p + 48);
    bundle->pieces = u32at(p + 52);
    bundle->piece_count = u32at(p + 56);
    bundle->pictures = u32at(p + 60);
    bundle->picture_count = u32at(p + 64);
    bundle->data = u32at(p + 68);
    bundle->data_size = u32at(p + 72);
    if (!fits(bundle->destinations, bundle->destination_count, DESTINATION_BYTES, bundle->size) ||
        !fits(bundle->texts, bundle->text_count, TEXT_BYTES, bundle->size) ||
        !fits(bundle->pages, bundle->page_count, PAGE_BYTES, bundle->size) ||
        !fits(bundle->boxes, bundle->box_count, BOX_BYTES, bundle->size) ||
        !fits(bundle->pieces, bundle->piece_count, PIECE_BYTES, bundle->size) ||
        !fits(bundle->pictures, bundle->picture_count, PICTURE_BYTES, bundle->size) ||
        !fits(bundle->data, bundle->data_size, 1, bundle->size))
        return DSB_ERR_DAMAGED;
    return check_tables(bundle);
}

uint32_t dsb_crc32(uint32_t crc, const uint8_t* bytes, size_t length) {
    /* Four bits at a time: a 64-byte table instead of 1 KiB of flash. */
    static const uint32_t table[16] = {0x00000000u, 0x1DB71064u, 0x3B6E20C8u, 0x26D930ACu,
                                       0x76DC4190u, 0x6B6B51F4u, 0x4DB26158u, 0x5005713Cu,
                                       0xEDB88320u, 0xF00F9344u, 0xD6D6A3E8u, 0xCB61B38Cu,
                                       0x9B64C2B0u, 0x86D3D2D4u, 0xA00AE278u, 0xBDBDF21Cu};
    size_t i;
    crc = ~crc;
    for (i = 0; i < length; ++i) {
        crc ^= bytes[i];
        crc = (crc >> 4) ^ table[crc & 15u];
        crc = (crc >> 4) ^ table[crc & 15u];
    }
    return ~crc;
}

int dsb_verify(const dsb_bundle* bundle) {
    if (!bundle || !bundle->bytes)
        return DSB_ERR_ARGUMENT;
    if (dsb_crc32(0, bundle->bytes + 16, bundle->size - 16u) != u32at(bundle->bytes + 12))
        return DSB_ERR_CHECKSUM;
    return DSB_OK;
}

uint32_t dsb_destination_count(const dsb_bundle* bundle) {
    return bundle ? bundle->destination_count : 0;
}

int dsb_destination_at(const dsb_bundle* bundle, uint32_t index, dsb_destination* destination) {
    const uint8_t* d;
    if (!bundle || !destination || index >= bundle->destination_count)
        return DSB_ERR_ARGUMENT;
    d = entry_at(bundle, bundle->destinations, index, DESTINATION_BYTES);
    destination->index = index;
    destination->code = u32at(d);
    destination->first_text = u32at(d + 12);
    destination->text_count = u16at(d + 16);
    destination->page_count = u16at(d + 18);
    destination->first_page = u32at(d + 20);
    return string_at(bundle, u32at(d + 4), u32at(d + 8), &destination->name);
}

int dsb_find(const dsb_bundle* bundle, uint32_t code, dsb_destination* destination) {
    uint32_t low = 0, high;
    if (!bundle || !destination)
        return DSB_ERR_ARGUMENT;
    high = bundle->destination_count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint32_t found =
            u32at(entry_at(bundle, bundle->destinations, middle, DESTINATION_BYTES));
        if (found == code)
            return dsb_destination_at(bundle, middle, destination);
        if (found < code)
            low = middle + 1;
        else
            high = middle;
    }
    return DSB_ERR_NOT_FOUND;
}

int dsb_text(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
             dsb_string* key, dsb_string* value) {
    const uint8_t* t;
    if (!bundle || !destination || !key || !value || index >= destination->text_count ||
        !fits(destination->first_text, destination->text_count, 1, bundle->text_count))
        return DSB_ERR_ARGUMENT;
    t = entry_at(bundle, bundle->texts, destination->first_text + index, TEXT_BYTES);
    if (string_at(bundle, u32at(t), u32at(t + 4), key) != DSB_OK)
        return DSB_ERR_DAMAGED;
    return string_at(bundle, u32at(t + 8), u32at(t + 12), value);
}

static const uint8_t* page_entry(const dsb_bundle* bundle, const dsb_destination* destination,
                                 uint32_t index) {
    if (!bundle || !destination || index >= destination->page_count ||
        !fits(destination->first_page, destination->page_count, 1, bundle->page_count))
        return NULL;
    return entry_at(bundle, bundle->pages, destination->first_page + index, PAGE_BYTES);
}

int dsb_page_at(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
                dsb_page* page) {
    const uint8_t* p = page_entry(bundle, destination, index);
    if (!p || !page)
        return DSB_ERR_ARGUMENT;
    page->duration_ms = u32at(p);
    page->frames = u32at(p + 8);
    page->hold_ms = u32at(p + 12);
    page->speed = (uint16_t)u16at(p + 16);
    page->step = (uint16_t)u16at(p + 18);
    page->box_count = (uint16_t)u16at(p + 24);
    return DSB_OK;
}

/* Picture `index` into `out`. The compressed form is a run of tokens:
 *   0nnnnnnn                  n + 1 bytes follow, copied as they are;
 *   10nnnnnn dddddddd         n + 3 bytes from d + 1 back (d + 1 <= 256);
 *   11nnnndd dddddddd         n + 3 bytes from d + 1 back (d + 1 <= 1024);
 * a copy may overlap what it writes, which repeats a short run. The
 * picture itself is the window: no other memory is needed. */
static int picture_into(const dsb_bundle* b, uint32_t index, uint8_t* out) {
    const uint8_t* entry = entry_at(b, b->pictures, index, PICTURE_BYTES);
    const uint8_t* in = b->bytes + b->data + u32at(entry);
    const uint32_t length = u16at(entry + 4);
    uint32_t at = 0, made = 0;
    if (entry[6] == METHOD_STORED) {
        memcpy(out, in, DSB_FRAME_BYTES);
        return DSB_OK;
    }
    while (made < DSB_FRAME_BYTES) {
        uint32_t token, count, distance, i;
        if (at >= length)
            return DSB_ERR_DAMAGED;
        token = in[at++];
        if (token < 0x80u) {
            count = token + 1;
            if (count > length - at || count > DSB_FRAME_BYTES - made)
                return DSB_ERR_DAMAGED;
            memcpy(out + made, in + at, count);
            at += count;
            made += count;
            continue;
        }
        if (at >= length)
            return DSB_ERR_DAMAGED;
        if (token < 0xC0u) {
            count = (token & 0x3Fu) + 3;
            distance = (uint32_t)in[at++] + 1;
        } else {
            count = ((token >> 2) & 0x0Fu) + 3;
            distance = (((token & 3u) << 8) | in[at++]) + 1;
        }
        if (distance > made || count > DSB_FRAME_BYTES - made)
            return DSB_ERR_DAMAGED;
        for (i = 0; i < count; ++i, ++made)
            out[made] = out[made - distance];
    }
    return at == length ? DSB_OK : DSB_ERR_DAMAGED;
}

static size_t green_offset(int column, int row) {
    return (size_t)(512 * (row / 16) + 4 * column + 2 * ((row % 16) / 8));
}

unsigned dsb_dot(const uint8_t frame[DSB_FRAME_BYTES], int column, int row) {
    const size_t at = green_offset(column, row);
    const unsigned bit = 0x80u >> (row % 8);
    return ((frame[at] & bit) ? 1u : 0u) | ((frame[at + 1] & bit) ? 2u : 0u);
}

/* The dots of a box column from a strip piece, at the same rows. */
static void copy_column(uint8_t* frame, int to, const uint8_t* piece, int from, int top,
                        int height) {
    int row;
    for (row = top; row < top + height; ++row) {
        const size_t source = green_offset(from, row), target = green_offset(to, row);
        const uint8_t bit = (uint8_t)(0x80u >> (row % 8));
        frame[target] = (uint8_t)((frame[target] & ~bit) | (piece[source] & bit));
        frame[target + 1] = (uint8_t)((frame[target + 1] & ~bit) | (piece[source + 1] & bit));
    }
}

/* Frame k of a scroll: each box shows tape columns k x step onwards. */
static int scroll_into(const dsb_bundle* b, const uint8_t* page, uint32_t k, uint8_t* frame,
                       uint8_t* work) {
    const uint64_t travelled = (uint64_t)k * u16at(page + 18);
    const uint32_t first = u32at(page + 20), count = u16at(page + 24);
    uint32_t i;
    for (i = 0; i < count; ++i) {
        const uint8_t* box = entry_at(b, b->boxes, first + i, BOX_BYTES);
        const int x = box[0], y = box[1], width = box[2], height = box[3];
        const uint32_t from = (uint32_t)(travelled / DSB_COLUMNS);
        const uint32_t to = (uint32_t)((travelled + (uint64_t)width - 1) / DSB_COLUMNS);
        uint32_t piece;
        for (piece = from; piece <= to && piece < u32at(box + 8); ++piece) {
            const uint32_t picture =
                u32at(entry_at(b, b->pieces, u32at(box + 4) + piece, PIECE_BYTES));
            const uint64_t start = (uint64_t)piece * DSB_COLUMNS;
            int column;
            if (picture_into(b, picture, work) != DSB_OK)
                return DSB_ERR_DAMAGED;
            for (column = 0; column < width; ++column) {
                const uint64_t tape = travelled + (uint64_t)column;
                if (tape >= start && tape < start + DSB_COLUMNS)
                    copy_column(frame, x + column, work, (int)(tape - start), y, height);
            }
        }
    }
    return DSB_OK;
}

/* When frame k of a scroll ends, in ms after the scroll starts. */
static uint64_t frame_end(uint64_t k, uint32_t step, uint32_t speed) {
    return (k + 1) * step * 1000u / speed;
}

int dsb_page_frame(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
                   uint32_t k, uint8_t frame[DSB_FRAME_BYTES], uint8_t work[DSB_FRAME_BYTES],
                   uint32_t* duration_ms) {
    const uint8_t* page = page_entry(bundle, destination, index);
    uint32_t frames, step, speed;
    if (!page || !frame || !duration_ms)
        return DSB_ERR_ARGUMENT;
    frames = u32at(page + 8);
    if (k >= (frames == 0 ? 1u : frames) || (frames > 0 && !work))
        return DSB_ERR_ARGUMENT;
    if (picture_into(bundle, u32at(page + 4), frame) != DSB_OK)
        return DSB_ERR_DAMAGED;
    if (frames == 0) {
        *duration_ms = u32at(page);
        return DSB_OK;
    }
    step = u16at(page + 18);
    speed = u16at(page + 16);
    *duration_ms =
        (uint32_t)(frame_end(k, step, speed) - (k == 0 ? 0 : frame_end(k - 1, step, speed)));
    if (k == 0)
        *duration_ms += u32at(page + 12);
    return scroll_into(bundle, page, k, frame, work);
}

void dsb_player_start(dsb_player* player, const dsb_bundle* bundle,
                      const dsb_destination* destination) {
    if (!player)
        return;
    player->bundle = bundle;
    player->page = destination ? destination->first_page : 0;
    player->end = destination ? destination->first_page + destination->page_count : 0;
    player->frame = 0;
}

int dsb_player_next(dsb_player* player, uint8_t frame[DSB_FRAME_BYTES],
                    uint8_t work[DSB_FRAME_BYTES], uint32_t* duration_ms) {
    dsb_destination all;
    uint32_t frames;
    int status;
    if (!player || !player->bundle)
        return DSB_ERR_ARGUMENT;
    if (player->page >= player->end)
        return DSB_END;
    /* The player's pages as one destination starting at its page. */
    memset(&all, 0, sizeof all);
    all.first_page = player->page;
    all.page_count = player->end - player->page;
    status = dsb_page_frame(player->bundle, &all, 0, player->frame, frame, work, duration_ms);
    if (status != DSB_OK)
        return status;
    frames = u32at(entry_at(player->bundle, player->bundle->pages, player->page, PAGE_BYTES) + 8);
    if (++player->frame >= (frames == 0 ? 1u : frames)) {
        player->frame = 0;
        ++player->page;
    }
    return DSB_OK;
}

void dsb_planes_msb(const uint8_t frame[DSB_FRAME_BYTES], uint8_t green[512], uint8_t red[512]) {
    int row, column;
    memset(green, 0, 512);
    memset(red, 0, 512);
    for (row = 0; row < DSB_ROWS; ++row)
        for (column = 0; column < DSB_COLUMNS; ++column) {
            const unsigned dot = dsb_dot(frame, column, row);
            const int at = row * (DSB_COLUMNS / 8) + column / 8;
            const uint8_t bit = (uint8_t)(0x80u >> (column % 8));
            if (dot & 1u)
                green[at] |= bit;
            if (dot & 2u)
                red[at] |= bit;
        }
}

uint16_t dsb_rgb565(uint32_t rgb) {
    return (uint16_t)((((rgb >> 19) & 0x1Fu) << 11) | (((rgb >> 10) & 0x3Fu) << 5) |
                      ((rgb >> 3) & 0x1Fu));
}

void dsb_rgb565_row(const uint8_t frame[DSB_FRAME_BYTES], int row, const uint16_t colours[4],
                    uint16_t pixels[DSB_COLUMNS]) {
    int column;
    for (column = 0; column < DSB_COLUMNS; ++column)
        pixels[column] = colours[dsb_dot(frame, column, row)];
}
