/*
 * Reader of a dotsign bundle: every destination of a route, with its pages,
 * still pictures and scrolls, in one block of memory (docs/bundle.md).
 *
 * Plain C99, no allocation, no global state: the bundle stays where it is
 * (flash or RAM), and every frame is decoded into a 1024-byte buffer the
 * caller owns, in the bytes of a dotsign .dat file.
 *
 *     dsb_bundle bundle;
 *     dsb_destination destination;
 *     dsb_player player;
 *     static uint8_t frame[DSB_FRAME_BYTES], work[DSB_FRAME_BYTES];
 *     uint32_t ms;
 *
 *     if (dsb_open(&bundle, route_bundle, sizeof route_bundle) != DSB_OK ||
 *         dsb_verify(&bundle) != DSB_OK)
 *         return;                              (refuse a damaged bundle)
 *     if (dsb_find(&bundle, 12, &destination) != DSB_OK)
 *         return;                              (no destination 12)
 *     dsb_player_start(&player, &bundle, &destination);
 *     for (;;) {
 *         int status = dsb_player_next(&player, frame, work, &ms);
 *         if (status == DSB_END) {             (every page shown: again)
 *             dsb_player_start(&player, &bundle, &destination);
 *             continue;
 *         }
 *         if (status != DSB_OK)
 *             break;
 *         dsb_planes_msb(frame, green, red);   (or dsb_rgb565_row per row)
 *         show_for(green, red, ms);
 *     }
 *
 * Every function that reads the bundle checks what it reads against the
 * bundle's size, so a damaged bundle gives an error, never a read outside
 * it. dsb_open checks the layout of the tables at once; dsb_verify reads
 * every byte for the checksum, so it is a call of its own.
 */
#ifndef DSBUNDLE_H
#define DSBUNDLE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The bytes of one frame: the sign's 128 x 32 dots as a .dat file holds
 * them (per band of 16 rows, 128 column records of 4 bytes: green rows
 * 0-7, red rows 0-7, green rows 8-15, red rows 8-15; the top row is the
 * most significant bit). */
#define DSB_FRAME_BYTES 1024u
#define DSB_COLUMNS 128
#define DSB_ROWS 32

/* The format version this reader reads: any minor version of this major. */
#define DSB_MAJOR 1
#define DSB_MINOR 0

enum dsb_status {
    DSB_OK = 0,
    DSB_END = 1,           /* the player has shown every page */
    DSB_ERR_ARGUMENT = -1, /* a null pointer, an index past the end */
    DSB_ERR_SHORT = -2,    /* fewer bytes than the header or its size */
    DSB_ERR_MAGIC = -3,    /* not a bundle */
    DSB_ERR_VERSION = -4,  /* a newer major version */
    DSB_ERR_DAMAGED = -5,  /* a table, offset or count out of range */
    DSB_ERR_CHECKSUM = -6, /* the bytes are not those written */
    DSB_ERR_NOT_FOUND = -7 /* no destination of that code */
};

/* An open bundle: where its tables are. Filled by dsb_open. */
typedef struct dsb_bundle {
    const uint8_t* bytes;
    uint32_t size;
    uint16_t major, minor;
    uint32_t destinations, destination_count;
    uint32_t texts, text_count;
    uint32_t pages, page_count;
    uint32_t boxes, box_count;
    uint32_t pieces, piece_count;
    uint32_t pictures, picture_count;
    uint32_t data, data_size;
} dsb_bundle;

/* UTF-8 text inside the bundle, not NUL-terminated. */
typedef struct dsb_string {
    const char* text;
    uint32_t length;
} dsb_string;

typedef struct dsb_destination {
    uint32_t index; /* in the index, which is in order of code */
    uint32_t code;
    dsb_string name;
    uint32_t first_text, text_count;
    uint32_t first_page, page_count;
} dsb_destination;

/* One page: still (frames 0) or a scroll of `frames` frames. */
typedef struct dsb_page {
    uint32_t duration_ms; /* the whole page, a scroll's every frame */
    uint32_t frames;      /* 0 for a still page */
    uint32_t hold_ms;
    uint16_t speed, step;
    uint16_t box_count;
} dsb_page;

/* Steps through a destination's pages and their frames. */
typedef struct dsb_player {
    const dsb_bundle* bundle;
    uint32_t page, end;
    uint32_t frame;
} dsb_player;

/* Opens the bundle in `bytes` (at least as long as the bundle; a longer
 * block, such as a flash partition, is fine). Checks the magic, the major
 * version, and that every table, entry, range and offset lies inside the
 * bundle. */
int dsb_open(dsb_bundle* bundle, const void* bytes, size_t size);

/* Compares the checksum with one over the bundle's bytes. */
int dsb_verify(const dsb_bundle* bundle);

/* CRC-32 (the reflected polynomial 0xEDB88320, as zlib and PNG use):
 * dsb_crc32(0, bytes, n) is the checksum of n bytes, and passing the
 * result back in goes on over more bytes. */
uint32_t dsb_crc32(uint32_t crc, const uint8_t* bytes, size_t length);

uint32_t dsb_destination_count(const dsb_bundle* bundle);
int dsb_destination_at(const dsb_bundle* bundle, uint32_t index, dsb_destination* destination);
/* By binary search of the index. */
int dsb_find(const dsb_bundle* bundle, uint32_t code, dsb_destination* destination);
/* The destination's text `index` (0 .. text_count - 1): its key (such as
 * "headsign") and its value. */
int dsb_text(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
             dsb_string* key, dsb_string* value);

int dsb_page_at(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
                dsb_page* page);
/* Frame `k` of the destination's page `index` (a still page has frame 0
 * only) into `frame`, and how long it shows. `work` is 1024 bytes of
 * scratch for a scroll's strips; it may be null for a still page. */
int dsb_page_frame(const dsb_bundle* bundle, const dsb_destination* destination, uint32_t index,
                   uint32_t k, uint8_t frame[DSB_FRAME_BYTES], uint8_t work[DSB_FRAME_BYTES],
                   uint32_t* duration_ms);

void dsb_player_start(dsb_player* player, const dsb_bundle* bundle,
                      const dsb_destination* destination);
/* The next frame and its duration: DSB_OK, DSB_END after the last frame
 * of the last page, or an error. */
int dsb_player_next(dsb_player* player, uint8_t frame[DSB_FRAME_BYTES],
                    uint8_t work[DSB_FRAME_BYTES], uint32_t* duration_ms);

/* The dot (0 off, 1 green, 2 red, 3 orange) at column 0..127, row 0..31. */
unsigned dsb_dot(const uint8_t frame[DSB_FRAME_BYTES], int column, int row);

/* The frame as two bit planes, one bit per dot: rows top to bottom, 16
 * bytes a row, the leftmost dot in the most significant bit; an orange dot
 * is lit in both. */
void dsb_planes_msb(const uint8_t frame[DSB_FRAME_BYTES], uint8_t green[512], uint8_t red[512]);

/* 0xRRGGBB as RGB565. */
uint16_t dsb_rgb565(uint32_t rgb);
/* Row 0..31 of the frame as 128 RGB565 pixels, left to right; `colours`
 * gives off, green, red and orange (dsb_rgb565 of each). */
void dsb_rgb565_row(const uint8_t frame[DSB_FRAME_BYTES], int row, const uint16_t colours[4],
                    uint16_t pixels[DSB_COLUMNS]);

#ifdef __cplusplus
}
#endif

#endif
