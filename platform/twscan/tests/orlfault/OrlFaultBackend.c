/* A SANE backend for tests: one device, "orlfault:0", that delivers good pages and then the fault a
 * test asks for. SANE's dll backend loads it as libsane-orlfault.so.1 from LD_LIBRARY_PATH when the
 * dll.conf of SANE_CONFIG_DIR lists "orlfault".
 *
 * Read from the environment at every sane_open (so one process can run several cases):
 *   ORLFAULT_PAGES   good pages before the fault (default 3); with the source "ADF Duplex" every sheet
 *                    gives two pages, its front and then its back, so page 4 is the back of sheet 2
 *   ORLFAULT_FAULT   none   the feeder is empty after the good pages (SANE_STATUS_NO_DOCS)
 *                    jam    SANE_STATUS_JAMMED
 *                    cover  SANE_STATUS_COVER_OPEN
 *                    io     SANE_STATUS_IO_ERROR
 *                    gone   the device vanishes: SANE_STATUS_IO_ERROR now and from every later call
 *                    short  the page ends (SANE_STATUS_EOF) after half of its lines (at read only)
 *                    crash  a segmentation fault inside sane_read (at read only), as a broken driver
 *                    hang   sane_read blocks for ever, deaf to cancel (at read only)
 *   ORLFAULT_AT      read   the fault hits in the middle of the next page's data (default)
 *                    start  the fault hits at the next page's sane_start
 *                    back-grey  crash or hang hit when the option back-grey is set, as a driver that
 *                           breaks while it talks to the device about an option
 *   ORLFAULT_ABSENT  1: the device is not listed and cannot be opened
 *   ORLFAULT_READ_DELAY_MS  a slow device: every sane_read waits this long and returns at most 1 KiB
 *   ORLFAULT_REFUSE_BACK_GREY  1: the device refuses every value of back-grey (SANE_STATUS_INVAL)
 *   ORLFAULT_BED     1: the device offers its area (tl-x, tl-y, br-x, br-y in millimetres over a bed one
 *                    inch square), as a flatbed scanner does, so that a settings dialog offers a
 *                    preview; the pages stay one inch square whatever the area (else the four are
 *                    inactive)
 *   ORLFAULT_NETWORK_DELAY_MS  a device on the network that takes this long to find: not listed when
 *                    only local devices are asked for, listed after the delay otherwise
 *   ORLFAULT_PICTURES  a folder: its PNG files, in name order, are the pages (with "ADF Duplex" in
 *                    pairs, front and back), each at its own size and resolution (the one asked for
 *                    when the file has none), converted to the mode asked for; then the feeder is
 *                    empty. ORLFAULT_PAGES, when set, takes only the first N of them; a fault hits the
 *                    page after the good ones (the next picture, or a pattern page when none is left).
 *                    A picture that cannot be read fails its page's sane_start with an I/O error.
 * Otherwise a page is one inch square at the chosen resolution: grey or colour with 8 bits per
 * sample, or lineart with 1 bit a pixel (1 = black). A front side's byte at offset i is i * 7 (mod
 * 256); a back side is plain grey (BACK_GREY, or the advanced option back-grey; in lineart white from
 * 128 up, else black), so the order of sides shows in the pages. Like a USB scanner, the device can be open only once at a time
 * (SANE_STATUS_DEVICE_BUSY). */
#include <sane/sane.h>
#include <sane/saneopts.h>

#include "OrlFaultPictures.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

enum {
    OPT_COUNT,
    OPT_MODE,
    OPT_RESOLUTION,
    OPT_SOURCE,
    OPT_BACK_GREY,
    OPT_TL_X,
    OPT_TL_Y,
    OPT_BR_X,
    OPT_BR_Y,
    NUM_OPTIONS
};
enum Fault { FAULT_NONE, FAULT_JAM, FAULT_COVER, FAULT_IO, FAULT_GONE, FAULT_SHORT, FAULT_CRASH, FAULT_HANG };

/* In the order of enum PictureMode; lineart last, so that the older two keep their numbers. */
static SANE_String_Const mode_list[] = {SANE_VALUE_SCAN_MODE_GRAY, SANE_VALUE_SCAN_MODE_COLOR,
                                        SANE_VALUE_SCAN_MODE_LINEART, NULL};
/* The duplex source comes before the one-sided feeder, as on many sheet-fed scanners: choosing the
 * feeder by the first name that looks like one would scan both sides. */
enum { SOURCE_FLATBED, SOURCE_DUPLEX, SOURCE_FEEDER };
static SANE_String_Const source_list[] = {"Flatbed", "ADF Duplex", "Automatic Document Feeder", NULL};
enum { BACK_GREY = 0x80 };
static const SANE_Range resolution_range = {50, 600, 1};
static const SANE_Range grey_range = {0, 255, 1};
static const SANE_Range bed_range = {0, SANE_FIX(25.4), 0};
#define AREA_OPTION(name, title, desc)                                                                  \
    {name,         title, desc, SANE_TYPE_FIXED, SANE_UNIT_MM, sizeof(SANE_Word),                      \
     SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_RANGE, {.range = &bed_range}}

static SANE_Option_Descriptor descriptors[NUM_OPTIONS] = {
    {SANE_NAME_NUM_OPTIONS,
     SANE_TITLE_NUM_OPTIONS,
     SANE_DESC_NUM_OPTIONS,
     SANE_TYPE_INT,
     SANE_UNIT_NONE,
     sizeof(SANE_Word),
     SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_NONE,
     {NULL}},
    {SANE_NAME_SCAN_MODE,
     SANE_TITLE_SCAN_MODE,
     SANE_DESC_SCAN_MODE,
     SANE_TYPE_STRING,
     SANE_UNIT_NONE,
     16,
     SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_STRING_LIST,
     {.string_list = mode_list}},
    {SANE_NAME_SCAN_RESOLUTION,
     SANE_TITLE_SCAN_RESOLUTION,
     SANE_DESC_SCAN_RESOLUTION,
     SANE_TYPE_INT,
     SANE_UNIT_DPI,
     sizeof(SANE_Word),
     SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_RANGE,
     {.range = &resolution_range}},
    {SANE_NAME_SCAN_SOURCE,
     SANE_TITLE_SCAN_SOURCE,
     SANE_DESC_SCAN_SOURCE,
     SANE_TYPE_STRING,
     SANE_UNIT_NONE,
     32,
     SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_STRING_LIST,
     {.string_list = source_list}},
    /* An advanced option, as real scanners have many: the grey of the back sides. */
    {"back-grey",
     "Back side grey",
     "Grey level of every back side of a duplex scan.",
     SANE_TYPE_INT,
     SANE_UNIT_NONE,
     sizeof(SANE_Word),
     SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT | SANE_CAP_ADVANCED,
     SANE_CONSTRAINT_RANGE,
     {.range = &grey_range}},
    AREA_OPTION(SANE_NAME_SCAN_TL_X, SANE_TITLE_SCAN_TL_X, SANE_DESC_SCAN_TL_X),
    AREA_OPTION(SANE_NAME_SCAN_TL_Y, SANE_TITLE_SCAN_TL_Y, SANE_DESC_SCAN_TL_Y),
    AREA_OPTION(SANE_NAME_SCAN_BR_X, SANE_TITLE_SCAN_BR_X, SANE_DESC_SCAN_BR_X),
    AREA_OPTION(SANE_NAME_SCAN_BR_Y, SANE_TITLE_SCAN_BR_Y, SANE_DESC_SCAN_BR_Y),
};
/* The area options of a device without ORLFAULT_BED. */
static SANE_Option_Descriptor inactive_area[4];

static int open_handles;

static const SANE_Device device = {"0", "Orl", "fault injector", "virtual device"};
static const SANE_Device* device_list[] = {&device, NULL};
static const SANE_Device* empty_list[] = {NULL};

struct Scanner {
    int mode; /* enum PictureMode */
    SANE_Word resolution;
    int source;
    SANE_Word back_grey;
    int bed;
    SANE_Word area[4]; /* tl-x, tl-y, br-x, br-y */
    int good_pages;
    enum Fault fault;
    int fault_at_start;
    int fault_at_back_grey;
    int pages_started;
    int gone;
    _Atomic int scanning; /* cleared by sane_cancel from any thread */
    size_t page_bytes;
    size_t delivered;
    int read_delay_ms;
    int refuse_back_grey;
    char* picture_dir; /* NULL: pattern pages */
    char** pictures;
    int picture_count;
    int loaded; /* index of the picture in `picture`, or -1 */
    struct Picture picture;
    int page_is_picture;
};

static int env_flag(const char* name) {
    const char* v = getenv(name);
    return v && strcmp(v, "1") == 0;
}

static enum Fault env_fault(void) {
    static const char* names[] = {"none", "jam", "cover", "io", "gone", "short", "crash", "hang"};
    const char* v = getenv("ORLFAULT_FAULT");
    for (int i = 0; v && i < 8; ++i)
        if (strcmp(v, names[i]) == 0)
            return (enum Fault)i;
    return FAULT_NONE;
}

static SANE_Status fault_status(enum Fault f) {
    switch (f) {
    case FAULT_JAM:
        return SANE_STATUS_JAMMED;
    case FAULT_COVER:
        return SANE_STATUS_COVER_OPEN;
    case FAULT_IO:
    case FAULT_GONE:
        return SANE_STATUS_IO_ERROR;
    case FAULT_SHORT:
        return SANE_STATUS_EOF;
    default:
        return SANE_STATUS_NO_DOCS;
    }
}

static int faulty_page(const struct Scanner* s) {
    return s->pages_started > s->good_pages;
}

static int read_only_fault(enum Fault f) {
    return f == FAULT_SHORT || f == FAULT_CRASH || f == FAULT_HANG;
}

/* What a broken driver does in the middle of a page: the page's data stops, and so does the driver.
 * The store through a null pointer is the point, so the undefined-behaviour sanitizer is told to let it
 * fault as an uninstrumented driver would. */
__attribute__((no_sanitize("undefined"))) static void break_down(enum Fault f) {
    if (f == FAULT_CRASH) {
        volatile int* volatile nowhere = NULL;
        *nowhere = 0;
    }
    if (f == FAULT_HANG)
        for (;;)
            pause();
}

static int back_side(const struct Scanner* s) {
    return s->source == SOURCE_DUPLEX && s->pages_started % 2 == 0;
}

/* The page being read, or the next one between pages. */
static int page_index(const struct Scanner* s) {
    return s->scanning ? s->pages_started - 1 : s->pages_started;
}

/* The picture of page `index` (0-based), read on first use; NULL when there is none or it is
 * unreadable. */
static const struct Picture* picture_at(struct Scanner* s, int index) {
    if (!s->picture_dir || index < 0 || index >= s->picture_count)
        return NULL;
    if (s->loaded != index) {
        picture_free(&s->picture);
        s->loaded = -1;
        char path[PATH_MAX];
        if (snprintf(path, sizeof path, "%s/%s", s->picture_dir, s->pictures[index]) >= (int)sizeof path ||
            picture_load(path, &s->picture) != 0)
            return NULL;
        s->loaded = index;
    }
    return &s->picture;
}

static size_t pattern_row_bytes(const struct Scanner* s) {
    const size_t width = (size_t)s->resolution;
    return s->mode == PICTURE_COLOUR ? 3 * width : s->mode == PICTURE_LINEART ? (width + 7) / 8 : width;
}

static void fill_pattern(const struct Scanner* s, SANE_Byte* data, size_t n) {
    if (!back_side(s)) {
        for (size_t i = 0; i < n; ++i)
            data[i] = (SANE_Byte)((s->delivered + i) * 7);
        return;
    }
    const int ink = s->back_grey < 128;
    memset(data, s->mode == PICTURE_LINEART ? (ink ? 0xFF : 0x00) : s->back_grey, n);
}

EXPORT SANE_Status sane_orlfault_init(SANE_Int* version_code, SANE_Auth_Callback authorize) {
    (void)authorize;
    if (version_code)
        *version_code = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, SANE_CURRENT_MINOR, 0);
    return SANE_STATUS_GOOD;
}

EXPORT void sane_orlfault_exit(void) {}

static void sleep_ms(int ms) {
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

EXPORT SANE_Status sane_orlfault_get_devices(const SANE_Device*** list, SANE_Bool local_only) {
    const char* network_delay = getenv("ORLFAULT_NETWORK_DELAY_MS");
    if (network_delay && local_only) {
        *list = empty_list;
        return SANE_STATUS_GOOD;
    }
    if (network_delay)
        sleep_ms(atoi(network_delay));
    *list = env_flag("ORLFAULT_ABSENT") ? empty_list : device_list;
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_orlfault_open(SANE_String_Const name, SANE_Handle* handle) {
    if (env_flag("ORLFAULT_ABSENT") || (name[0] && strcmp(name, device.name) != 0))
        return SANE_STATUS_INVAL;
    if (open_handles > 0)
        return SANE_STATUS_DEVICE_BUSY;
    struct Scanner* s = calloc(1, sizeof *s);
    if (!s)
        return SANE_STATUS_NO_MEM;
    const char* pages = getenv("ORLFAULT_PAGES");
    s->good_pages = pages ? atoi(pages) : 3;
    s->fault = env_fault();
    const char* at = getenv("ORLFAULT_AT");
    s->fault_at_start = at && strcmp(at, "start") == 0;
    s->fault_at_back_grey = at && strcmp(at, "back-grey") == 0;
    const char* delay = getenv("ORLFAULT_READ_DELAY_MS");
    s->read_delay_ms = delay ? atoi(delay) : 0;
    s->refuse_back_grey = env_flag("ORLFAULT_REFUSE_BACK_GREY");
    s->bed = env_flag("ORLFAULT_BED");
    s->area[2] = s->area[3] = bed_range.max;
    s->loaded = -1;
    const char* picture_dir = getenv("ORLFAULT_PICTURES");
    if (picture_dir && (s->picture_dir = strdup(picture_dir))) {
        s->pictures = picture_names(s->picture_dir, &s->picture_count);
        if (!pages || s->good_pages > s->picture_count)
            s->good_pages = s->picture_count;
    }
    s->resolution = 100;
    s->back_grey = BACK_GREY;
    ++open_handles;
    *handle = s;
    return SANE_STATUS_GOOD;
}

EXPORT void sane_orlfault_close(SANE_Handle handle) {
    struct Scanner* s = handle;
    --open_handles;
    picture_free(&s->picture);
    picture_names_free(s->pictures, s->picture_count);
    free(s->picture_dir);
    free(s);
}

EXPORT const SANE_Option_Descriptor* sane_orlfault_get_option_descriptor(SANE_Handle handle,
                                                                         SANE_Int option) {
    const struct Scanner* s = handle;
    if (option >= OPT_TL_X && option <= OPT_BR_Y && !s->bed) {
        SANE_Option_Descriptor* d = &inactive_area[option - OPT_TL_X];
        *d = descriptors[option];
        d->cap |= SANE_CAP_INACTIVE;
        return d;
    }
    return option >= 0 && option < NUM_OPTIONS ? &descriptors[option] : NULL;
}

static SANE_Status get_option(struct Scanner* s, SANE_Int option, void* value) {
    switch (option) {
    case OPT_COUNT:
        *(SANE_Word*)value = NUM_OPTIONS;
        return SANE_STATUS_GOOD;
    case OPT_MODE:
        strcpy(value, mode_list[s->mode]);
        return SANE_STATUS_GOOD;
    case OPT_RESOLUTION: {
        const struct Picture* picture = picture_at(s, page_index(s));
        *(SANE_Word*)value = picture && picture->dpi > 0 ? picture->dpi : s->resolution;
        return SANE_STATUS_GOOD;
    }
    case OPT_SOURCE:
        strcpy(value, source_list[s->source]);
        return SANE_STATUS_GOOD;
    case OPT_BACK_GREY:
        *(SANE_Word*)value = s->back_grey;
        return SANE_STATUS_GOOD;
    case OPT_TL_X:
    case OPT_TL_Y:
    case OPT_BR_X:
    case OPT_BR_Y:
        if (!s->bed)
            return SANE_STATUS_INVAL;
        *(SANE_Word*)value = s->area[option - OPT_TL_X];
        return SANE_STATUS_GOOD;
    default:
        return SANE_STATUS_INVAL;
    }
}

static int index_in(SANE_String_Const* list, const char* value) {
    for (int i = 0; list[i]; ++i)
        if (strcmp(list[i], value) == 0)
            return i;
    return -1;
}

static SANE_Status set_option(struct Scanner* s, SANE_Int option, void* value) {
    int i;
    switch (option) {
    case OPT_MODE:
        if ((i = index_in(mode_list, value)) < 0)
            return SANE_STATUS_INVAL;
        s->mode = i;
        return SANE_STATUS_GOOD;
    case OPT_RESOLUTION: {
        SANE_Word r = *(SANE_Word*)value;
        if (r < resolution_range.min || r > resolution_range.max)
            return SANE_STATUS_INVAL;
        s->resolution = r;
        return SANE_STATUS_GOOD;
    }
    case OPT_SOURCE:
        if ((i = index_in(source_list, value)) < 0)
            return SANE_STATUS_INVAL;
        s->source = i;
        return SANE_STATUS_GOOD;
    case OPT_BACK_GREY: {
        if (s->fault_at_back_grey)
            break_down(s->fault);
        SANE_Word g = *(SANE_Word*)value;
        if (s->refuse_back_grey || g < grey_range.min || g > grey_range.max)
            return SANE_STATUS_INVAL;
        s->back_grey = g;
        return SANE_STATUS_GOOD;
    }
    case OPT_TL_X:
    case OPT_TL_Y:
    case OPT_BR_X:
    case OPT_BR_Y: {
        SANE_Word v = *(SANE_Word*)value;
        if (!s->bed || v < bed_range.min || v > bed_range.max)
            return SANE_STATUS_INVAL;
        s->area[option - OPT_TL_X] = v;
        return SANE_STATUS_GOOD;
    }
    default:
        return SANE_STATUS_INVAL;
    }
}

EXPORT SANE_Status sane_orlfault_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                                void* value, SANE_Int* info) {
    struct Scanner* s = handle;
    if (info)
        *info = 0;
    if (s->gone)
        return SANE_STATUS_IO_ERROR;
    if (s->scanning)
        return SANE_STATUS_DEVICE_BUSY;
    if (action == SANE_ACTION_GET_VALUE)
        return get_option(s, option, value);
    if (action == SANE_ACTION_SET_VALUE)
        return set_option(s, option, value);
    return SANE_STATUS_UNSUPPORTED;
}

EXPORT SANE_Status sane_orlfault_get_parameters(SANE_Handle handle, SANE_Parameters* p) {
    struct Scanner* s = handle;
    if (s->gone)
        return SANE_STATUS_IO_ERROR;
    p->format = s->mode == PICTURE_COLOUR ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    p->last_frame = SANE_TRUE;
    p->depth = s->mode == PICTURE_LINEART ? 1 : 8;
    const struct Picture* picture = picture_at(s, page_index(s));
    if (picture) {
        p->pixels_per_line = (SANE_Int)picture->width;
        p->lines = (SANE_Int)picture->height;
        p->bytes_per_line = (SANE_Int)picture_row_bytes(picture, (enum PictureMode)s->mode);
        return SANE_STATUS_GOOD;
    }
    p->pixels_per_line = s->resolution;
    p->lines = s->resolution;
    p->bytes_per_line = (SANE_Int)pattern_row_bytes(s);
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_orlfault_start(SANE_Handle handle) {
    struct Scanner* s = handle;
    if (s->gone)
        return SANE_STATUS_IO_ERROR;
    s->pages_started++;
    if (faulty_page(s) && (s->fault == FAULT_NONE || (s->fault_at_start && !read_only_fault(s->fault)))) {
        s->gone = s->fault == FAULT_GONE;
        return fault_status(s->fault);
    }
    const int index = s->pages_started - 1;
    const struct Picture* picture = picture_at(s, index);
    if (!picture && s->picture_dir && index < s->picture_count)
        return SANE_STATUS_IO_ERROR;
    s->page_is_picture = picture != NULL;
    s->page_bytes = picture ? picture_row_bytes(picture, (enum PictureMode)s->mode) * picture->height
                            : pattern_row_bytes(s) * (size_t)s->resolution;
    s->delivered = 0;
    s->scanning = 1;
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_orlfault_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length,
                                      SANE_Int* length) {
    struct Scanner* s = handle;
    *length = 0;
    if (s->gone)
        return SANE_STATUS_IO_ERROR;
    if (!s->scanning)
        return SANE_STATUS_CANCELLED;
    const size_t end = faulty_page(s) ? s->page_bytes / 2 : s->page_bytes;
    if (s->delivered >= end) {
        if (faulty_page(s))
            break_down(s->fault);
        s->scanning = 0;
        if (!faulty_page(s))
            return SANE_STATUS_EOF;
        s->gone = s->fault == FAULT_GONE;
        return fault_status(s->fault);
    }
    size_t n = end - s->delivered;
    if (n > (size_t)max_length)
        n = (size_t)max_length;
    if (s->read_delay_ms > 0) {
        sleep_ms(s->read_delay_ms);
        if (n > 1024)
            n = 1024;
    }
    if (s->page_is_picture)
        picture_copy(&s->picture, (enum PictureMode)s->mode, s->delivered, data, n);
    else
        fill_pattern(s, data, n);
    s->delivered += n;
    *length = (SANE_Int)n;
    return SANE_STATUS_GOOD;
}

EXPORT void sane_orlfault_cancel(SANE_Handle handle) {
    struct Scanner* s = handle;
    s->scanning = 0;
}

EXPORT SANE_Status sane_orlfault_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking) {
    (void)handle;
    return non_blocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_orlfault_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
    (void)handle;
    (void)fd;
    return SANE_STATUS_UNSUPPORTED;
}
