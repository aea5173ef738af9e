/*
 * Lists the PNG files of a folder, decodes one into an 8-bit RGB buffer and serves byte ranges of
 * that page in colour, grey or lineart. The buffer stays RGB and picture_copy converts on each
 * call, so one decoded picture serves every mode and can be fetched in pieces. picture_load fills
 * the struct that the row and copy functions read; a failed load leaves it zeroed.
 */
#include "OrlFaultPictures.h"

#include <png.h>

#include <dirent.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

/* A page of A3 at 1200 dpi is far below these; a hostile header is refused before any allocation. */
enum { MAX_SIDE = 20000 };
static const uint64_t MAX_BYTES = 512u * 1024u * 1024u;

/* Below half intensity is ink, as the scanning library thresholds grey. */
enum { THRESHOLD = 128 };

static int compare_names(const void* a, const void* b) {
    return strcmp(*(char* const*)a, *(char* const*)b);
}

static int is_png_name(const char* name) {
    const size_t n = strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".png") == 0;
}

char** picture_names(const char* dir, int* count) {
    *count = 0;
    DIR* d = opendir(dir);
    if (!d)
        return NULL;
    char** names = NULL;
    int capacity = 0;
    for (struct dirent* e; (e = readdir(d));) {
        if (!is_png_name(e->d_name))
            continue;
        /* Capacity goes 0, 16, 32 and so on. If growing fails, the old block is still valid and
           the names gathered so far are returned. */
        if (*count == capacity) {
            capacity = capacity ? 2 * capacity : 16;
            char** grown = realloc(names, (size_t)capacity * sizeof *names);
            if (!grown)
                break;
            names = grown;
        }
        if (!(names[*count] = strdup(e->d_name)))
            break;
        ++*count;
    }
    closedir(d);
    if (*count == 0) {
        free(names);
        return NULL;
    }
    /* readdir promises no order, and strcmp compares bytes: "10.png" comes before "9.png". */
    qsort(names, (size_t)*count, sizeof *names, compare_names);
    return names;
}

void picture_names_free(char** names, int count) {
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

/* What a decode owns, on the heap so that a longjmp out of libpng leaves nothing indeterminate. */
struct Decode {
    png_structp png;
    png_infop info;
    png_bytep* rows;
};

static int dpi_of(png_structp png, png_infop info) {
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER || x == 0)
        return 0;
    /* Pixels per metre times 0.0254, rounded in whole numbers: 5906 gives 1505124 / 10000 = 150. */
    return (int)(((uint64_t)x * 254 + 5000) / 10000);
}

/* Reads into p through libpng's jump buffer; every error leaves by longjmp to the caller's setjmp. */
static void decode(struct Decode* d, FILE* f, struct Picture* p) {
    png_init_io(d->png, f);
    png_set_user_limits(d->png, MAX_SIDE, MAX_SIDE);
    png_read_info(d->png, d->info);
    const png_uint_32 width = png_get_image_width(d->png, d->info);
    const png_uint_32 height = png_get_image_height(d->png, d->info);
    /* The side limit alone would let through 20000 x 20000 x 3 = 1.2 billion bytes, so the product
       is checked too. */
    if ((uint64_t)width * height * 3 > MAX_BYTES)
        png_error(d->png, "picture too large");
    png_set_expand(d->png);
    png_set_strip_16(d->png);
    png_set_strip_alpha(d->png);
    png_set_gray_to_rgb(d->png);
    png_set_interlace_handling(d->png);
    /* Makes libpng recompute the row size after the transformations above; the next check relies
       on it. */
    png_read_update_info(d->png, d->info);
    if (png_get_rowbytes(d->png, d->info) != (size_t)width * 3)
        png_error(d->png, "unexpected row layout");
    /* Stored in *p and *d at once, so that picture_load can free both blocks after a jump. */
    p->rgb = malloc((size_t)width * height * 3);
    d->rows = malloc(height * sizeof *d->rows);
    if (!p->rgb || !d->rows)
        png_error(d->png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        d->rows[y] = p->rgb + (size_t)y * width * 3;
    png_read_image(d->png, d->rows);
    p->width = width;
    p->height = height;
    p->dpi = dpi_of(d->png, d->info);
}

int picture_load(const char* path, struct Picture* p) {
    memset(p, 0, sizeof *p);
    FILE* f = fopen(path, "rb");
    struct Decode* d = calloc(1, sizeof *d);
    int result = -1;
    if (f && d && (d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL)) &&
        (d->info = png_create_info_struct(d->png))) {
        /* A libpng error comes back here with a nonzero value and result still -1; the cleanup
           below runs either way. */
        if (setjmp(png_jmpbuf(d->png)) == 0) {
            decode(d, f, p);
            result = 0;
        }
    }
    if (d) {
        png_destroy_read_struct(d->png ? &d->png : NULL, d->info ? &d->info : NULL, NULL);
        free(d->rows);
        free(d);
    }
    if (f)
        fclose(f);
    if (result != 0)
        picture_free(p);
    return result;
}

void picture_free(struct Picture* p) {
    free(p->rgb);
    memset(p, 0, sizeof *p);
}

size_t picture_row_bytes(const struct Picture* p, enum PictureMode mode) {
    switch (mode) {
    case PICTURE_COLOUR:
        return (size_t)p->width * 3;
    case PICTURE_LINEART:
        return ((size_t)p->width + 7) / 8;
    default:
        return p->width;
    }
}

static unsigned luminance(const unsigned char* rgb) {
    /* The weights add up to 1000 and the 500 rounds: white gives 255500 / 1000 = 255, so the
       result fits a byte. */
    return (299u * rgb[0] + 587u * rgb[1] + 114u * rgb[2] + 500u) / 1000u;
}

static unsigned char lineart_byte(const struct Picture* p, size_t offset) {
    const size_t row_bytes = picture_row_bytes(p, PICTURE_LINEART);
    const size_t y = offset / row_bytes;
    /* Each byte covers 8 pixels, leftmost in the top bit. At width 33 a row has 5 bytes: offset 9
       is row 1, first pixel 32, and just the top bit can be set. */
    const size_t first = (offset % row_bytes) * 8;
    const unsigned char* row = p->rgb + y * p->width * 3;
    unsigned char bits = 0;
    for (size_t x = first; x < first + 8 && x < p->width; ++x)
        if (luminance(row + 3 * x) < THRESHOLD)
            bits |= (unsigned char)(0x80u >> (x - first));
    return bits;
}

/* The caller keeps offset + n within picture_row_bytes times height; a range may start or end
   inside a row. */
void picture_copy(const struct Picture* p, enum PictureMode mode, size_t offset, unsigned char* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        switch (mode) {
        case PICTURE_COLOUR:
            out[i] = p->rgb[offset + i];
            break;
        case PICTURE_LINEART:
            out[i] = lineart_byte(p, offset + i);
            break;
        default:
            out[i] = (unsigned char)luminance(p->rgb + 3 * (offset + i));
            break;
        }
    }
}
