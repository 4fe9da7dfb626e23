/*
 * Plays every destination of a bundle with the reader, as firmware would,
 * and writes what it plays, for comparing with what dotsign plays:
 *
 *     dsbundle-frames BUNDLE OUTDIR
 *
 * writes OUTDIR/CODE.frames for each destination, each frame as its
 * duration in ms (4 bytes, little-endian) and its 1024 bytes of dot data,
 * and prints "CODE FRAMES NAME" a line. Exit status 0, or 1 with the
 * reader's error on standard error.
 */
#include "dsbundle.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what, const char* detail) {
    fprintf(stderr, "dsbundle-frames: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    return 1;
}

static unsigned char* read_all(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    size_t capacity = 0;
    *size = 0;
    if (!file)
        return NULL;
    for (;;) {
        size_t got;
        if (*size == capacity) {
            unsigned char* grown;
            capacity = capacity ? 2 * capacity : 1u << 16;
            grown = (unsigned char*)realloc(bytes, capacity);
            if (!grown) {
                free(bytes);
                fclose(file);
                return NULL;
            }
            bytes = grown;
        }
        got = fread(bytes + *size, 1, capacity - *size, file);
        *size += got;
        if (got == 0)
            break;
    }
    fclose(file);
    return bytes;
}

static int play(const dsb_bundle* bundle, const dsb_destination* destination, const char* folder) {
    static uint8_t frame[DSB_FRAME_BYTES], work[DSB_FRAME_BYTES];
    char path[4096];
    dsb_player player;
    unsigned long frames = 0;
    uint32_t ms;
    int status;
    FILE* out;
    sprintf(path, "%.4000s/%lu.frames", folder, (unsigned long)destination->code);
    out = fopen(path, "wb");
    if (!out)
        return fail("cannot write", path);
    dsb_player_start(&player, bundle, destination);
    while ((status = dsb_player_next(&player, frame, work, &ms)) == DSB_OK) {
        const unsigned char duration[4] = {
            (unsigned char)(ms & 0xFF), (unsigned char)((ms >> 8) & 0xFF),
            (unsigned char)((ms >> 16) & 0xFF), (unsigned char)((ms >> 24) & 0xFF)};
        if (fwrite(duration, 1, 4, out) != 4 ||
            fwrite(frame, 1, sizeof frame, out) != sizeof frame) {
            fclose(out);
            return fail("cannot write", path);
        }
        ++frames;
    }
    if (fclose(out) != 0)
        return fail("cannot write", path);
    if (status != DSB_END) {
        fprintf(stderr, "dsbundle-frames: destination %lu: error %d\n",
                (unsigned long)destination->code, status);
        return 1;
    }
    printf("%lu %lu %.*s\n", (unsigned long)destination->code, frames,
           (int)destination->name.length, destination->name.text);
    return 0;
}

int main(int argc, char** argv) {
    dsb_bundle bundle;
    size_t size;
    unsigned char* bytes;
    uint32_t i;
    int status;
    if (argc != 3)
        return fail("usage: dsbundle-frames BUNDLE OUTDIR", NULL);
    bytes = read_all(argv[1], &size);
    if (!bytes)
        return fail("cannot read", argv[1]);
    status = dsb_open(&bundle, bytes, size);
    if (status == DSB_OK)
        status = dsb_verify(&bundle);
    if (status != DSB_OK) {
        fprintf(stderr, "dsbundle-frames: %s: refused, error %d\n", argv[1], status);
        free(bytes);
        return 1;
    }
    for (i = 0; i < dsb_destination_count(&bundle); ++i) {
        dsb_destination destination;
        if (dsb_destination_at(&bundle, i, &destination) != DSB_OK ||
            play(&bundle, &destination, argv[2]) != 0) {
            free(bytes);
            return 1;
        }
    }
    free(bytes);
    return 0;
}
