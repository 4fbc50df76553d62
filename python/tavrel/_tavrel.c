/*
 * _tavrel: the calls of libtavrel (tavrel.h) for Python. Pixels come in
 * through the buffer protocol and go out as bytes objects, which numpy views
 * without a copy; palettes are 768 bytes of red, green, blue here and 1024
 * bytes of blue, green, red, reserved in the library. The library's work runs
 * with the interpreter's lock released.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <string.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <tavrel.h>

#define PALETTE_ENTRIES 256
#define RGB_PALETTE_SIZE (PALETTE_ENTRIES * 3)
#define LIBRARY_PALETTE_SIZE (PALETTE_ENTRIES * 4)

/* Each module object has its own copy, with owned references to the exception classes. `error` is
   the base of the other three; add_errors fills the fields and raise_status picks from them. */
typedef struct {
  PyObject* error;
  PyObject* damaged_file_error;
  PyObject* image_error;
  PyObject* file_access_error;
} module_state;

static module_state* state_of(PyObject* module) { return (module_state*)PyModule_GetState(module); }

/* ---- Errors ------------------------------------------------------------- */

/* Whether a failure is about reading a file's content or writing pixels
 * given: the same status (a size too large, say) means a damaged file in
 * one and an image the format cannot hold in the other. */
typedef enum { READING, WRITING } direction;

static int is_file_access(tavrel_status status) {
  return status == TAVREL_CANNOT_READ || status == TAVREL_CANNOT_WRITE || status == TAVREL_EXISTS;
}

/* File access is tested first because those statuses mean the same in both directions.
   TAVREL_EXISTS during a save gives file_access_error, while a status outside that group gives
   damaged_file_error for READING and image_error for WRITING. */
static PyObject* error_class(PyObject* module, tavrel_status status, direction way) {
  module_state* state = state_of(module);
  if (is_file_access(status)) return state->file_access_error;
  return way == READING ? state->damaged_file_error : state->image_error;
}

/* Raises the error for `status`: its text is the path and the message on two lines, as tavrel's
 * programs show it, and it carries both apart as `message` and `path`
 * (None for bytes in memory). Returns NULL, for the caller to return. */
static PyObject* raise_status(PyObject* module, tavrel_status status, direction way,
                              PyObject* path) {
  /* Memory exhaustion becomes Python's own MemoryError, with neither path nor `message` attribute,
     whichever direction was asked for. */
  if (status == TAVREL_OUT_OF_MEMORY) return PyErr_NoMemory();
  PyObject* message = PyUnicode_FromString(tavrel_status_text(status));
  if (message == NULL) return NULL;
  /* Py_NewRef gives the None case a reference of its own, so `text` and `message` can each be
     released once below, even when they are the same object. */
  PyObject* text =
      path == Py_None ? Py_NewRef(message) : PyUnicode_FromFormat("%S\n%U", path, message);
  PyObject* error = NULL;
  if (text != NULL) error = PyObject_CallOneArg(error_class(module, status, way), text);
  /* The attributes must be on the instance before it is raised. If building the text, the instance
     or an attribute fails, the exception from that step stays pending and is what the caller sees. */
  if (error != NULL && PyObject_SetAttrString(error, "message", message) == 0 &&
      PyObject_SetAttrString(error, "path", path) == 0) {
    PyErr_SetObject((PyObject*)Py_TYPE(error), error);
  }
  Py_XDECREF(error);
  Py_XDECREF(text);
  Py_DECREF(message);
  return NULL;
}

/* The path as Python shows it: str, or the bytes it was given as. */
static PyObject* shown_path(PyObject* given) { return PyOS_FSPath(given); }

/* ---- Arguments ---------------------------------------------------------- */

static int positive_size(int width, int height) {
  /* Runs before pixel_count is used as an expected length, so a zero or negative side never
     reaches that product. */
  if (width < 1 || height < 1) {
    PyErr_Format(PyExc_ValueError, "size must be positive, not (%d, %d)", width, height);
    return 0;
  }
  return 1;
}

/* Views `object` as `expected` contiguous bytes; on failure raises and leaves
 * nothing to release. */
static int view_bytes(PyObject* object, Py_ssize_t expected, const char* what, Py_buffer* view) {
  /* A C-contiguous view can be read as one flat run of bytes. The item type is not checked, only
     the total length in bytes, so a two-dimensional array of single bytes fits as well as a bytes
     object. */
  if (PyObject_GetBuffer(object, view, PyBUF_C_CONTIGUOUS) != 0) return 0;
  if (view->len != expected) {
    PyErr_Format(PyExc_ValueError, "%s must be %zd bytes, not %zd", what, expected, view->len);
    PyBuffer_Release(view);
    return 0;
  }
  return 1;
}

/* The cast comes before the multiplication so that the product is computed as Py_ssize_t: 65536 x
   65536 is 4294967296, which a 32-bit int could not hold. */
static Py_ssize_t pixel_count(int width, int height) { return (Py_ssize_t)width * height; }

/* The library's palette of an RGB one, the reserved bytes zero. */
static int library_palette(PyObject* rgb, uint8_t palette[LIBRARY_PALETTE_SIZE]) {
  Py_buffer view;
  if (!view_bytes(rgb, RGB_PALETTE_SIZE, "palette", &view)) return 0;
  const uint8_t* colours = view.buf;
  /* Three bytes become four and the colour order is reversed. For entry 1, source bytes 3, 4, 5
     (red, green, blue) go to positions 6, 5, 4, and position 7 is set to zero. */
  for (int entry = 0; entry < PALETTE_ENTRIES; ++entry) {
    palette[entry * 4 + 0] = colours[entry * 3 + 2];
    palette[entry * 4 + 1] = colours[entry * 3 + 1];
    palette[entry * 4 + 2] = colours[entry * 3 + 0];
    palette[entry * 4 + 3] = 0;
  }
  PyBuffer_Release(&view);
  return 1;
}

static PyObject* rgb_palette(const uint8_t palette[LIBRARY_PALETTE_SIZE]) {
  /* Passing NULL creates a bytes object with unset contents. Writing into it is allowed only here,
     before anyone else has been given the object; the loop sets all 768 bytes and drops the
     reserved ones. */
  PyObject* rgb = PyBytes_FromStringAndSize(NULL, RGB_PALETTE_SIZE);
  if (rgb == NULL) return NULL;
  uint8_t* colours = (uint8_t*)PyBytes_AS_STRING(rgb);
  for (int entry = 0; entry < PALETTE_ENTRIES; ++entry) {
    colours[entry * 3 + 0] = palette[entry * 4 + 2];
    colours[entry * 3 + 1] = palette[entry * 4 + 1];
    colours[entry * 3 + 2] = palette[entry * 4 + 0];
  }
  return rgb;
}

/* Frames given as a sequence of buffers, each one picture's pixels. */
typedef struct {
  /* `count` is the number of views actually held, not the number asked for. `pixels[k]` points
     into the memory of `views[k]` and is valid only until that view is released. */
  Py_ssize_t count;
  Py_buffer* views;
  const uint8_t** pixels;
} frame_views;

/* Also serves a half-filled set: only the first `count` views are released, and PyMem_Free accepts
   NULL for an array that could not be allocated. The lock must be held, as releasing a view
   touches Python objects. */
static void release_frames(frame_views* frames) {
  for (Py_ssize_t k = 0; k < frames->count; ++k) PyBuffer_Release(&frames->views[k]);
  PyMem_Free(frames->views);
  PyMem_Free((void*)frames->pixels);
  frames->count = 0;
}

static int view_frames(PyObject* given, Py_ssize_t frame_size, frame_views* frames) {
  PyObject* sequence = PySequence_Fast(given, "frames must be a sequence of pixel buffers");
  if (sequence == NULL) return 0;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence);
  frames->count = 0;
  /* At least one element is requested, so that NULL here means lack of memory and an empty
     sequence goes on to its own ValueError below. */
  frames->views = PyMem_Calloc(count ? count : 1, sizeof(Py_buffer));
  frames->pixels = PyMem_Calloc(count ? count : 1, sizeof(uint8_t*));
  int ok = frames->views != NULL && frames->pixels != NULL;
  if (!ok) PyErr_NoMemory();
  if (ok && count == 0) {
    PyErr_SetString(PyExc_ValueError, "a TIL file needs at least one frame");
    ok = 0;
  }
  for (Py_ssize_t k = 0; ok && k < count; ++k) {
    ok = view_bytes(PySequence_Fast_GET_ITEM(sequence, k), frame_size, "each frame",
                    &frames->views[k]);
    /* The count rises only after a view succeeds. If the third of five frames has the wrong size,
       `count` is 2 and release_frames gives back exactly those two. */
    if (ok) frames->pixels[frames->count++] = frames->views[k].buf;
  }
  /* The sequence can go now: each view holds its own reference to the object it looks into, which
     keeps the pixels in place until release_frames. */
  Py_DECREF(sequence);
  if (!ok) release_frames(frames);
  return ok;
}

/* ---- Reading ------------------------------------------------------------ */

static PyObject* kind_name(tavrel_kind kind) {
  /* Indexed by the numeric value of the kind, so the order of the names has to follow tavrel_kind. */
  static const char* const names[] = {"unknown", "bmp", "bmh", "til"};
  return PyUnicode_FromString(names[kind]);
}

static PyObject* variant_name(tavrel_variant variant) {
  if (variant == TAVREL_VARIANT_NONE) Py_RETURN_NONE;
  return PyUnicode_FromString(variant == TAVREL_VARIANT_FIXED ? "fixed" : "ordinary");
}

/* A frame of many megabytes is first offered huge pages where the system has
 * them: filling fresh memory one small page at a time costs more than
 * drawing the frame. */
static void offer_huge_pages(uint8_t* pixels, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const size_t huge = (size_t)2 << 20;
  /* Frames under 8 MiB are left alone; the limit is four huge pages of 2 MiB. */
  if (size < 4 * huge) return;
  /* The start is rounded up and the end down, so that only whole 2 MiB stretches inside the frame
     are named. Pixels at 3 MiB with a size of 8 MiB give 4 MiB to 10 MiB; memory shared with
     neighbouring objects stays outside. */
  const uintptr_t first = ((uintptr_t)pixels + huge - 1) / huge * huge;
  const uintptr_t end = ((uintptr_t)pixels + size) / huge * huge;
  /* The result is ignored because this is only advice: if the system declines, the frame is drawn
     into ordinary pages with the same pixels. */
  if (end > first) madvise((void*)first, end - first, MADV_HUGEPAGE);
#else
  (void)pixels;
  (void)size;
#endif
}

/* Every frame drawn straight into a new bytes object. */
static PyObject* frames_of(const tavrel_picture* picture, const tavrel_picture_info* info,
                           tavrel_status* status) {
  /* NULL comes back for two reasons: a Python exception is pending, or `*status` holds the
     library's failure and nothing has been raised yet. The caller has to tell them apart. */
  PyObject* frames = PyList_New(info->frame_count);
  if (frames == NULL) return NULL;
  const size_t frame_size = (size_t)info->width * (size_t)info->height;
  for (uint32_t k = 0; k < info->frame_count; ++k) {
    PyObject* frame = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)frame_size);
    if (frame == NULL) {
      Py_DECREF(frames);
      return NULL;
    }
    /* The list takes over the reference before drawing starts, so releasing the list is enough to
       free this frame and the earlier ones on failure. Slots not yet filled are NULL, which the
       list's cleanup accepts. */
    PyList_SET_ITEM(frames, k, frame);
    uint8_t* pixels = (uint8_t*)PyBytes_AS_STRING(frame);
    offer_huge_pages(pixels, frame_size);
    /* Between these two macros no Python call may be made. Only the raw pixel pointer, the index
       and the size are used, and Python code has not yet been given the bytes object being filled. */
    Py_BEGIN_ALLOW_THREADS;
    *status = tavrel_picture_get_frame(picture, k, pixels, frame_size);
    Py_END_ALLOW_THREADS;
    if (*status != TAVREL_OK) {
      Py_DECREF(frames);
      return NULL;
    }
  }
  return frames;
}

/* (kind, variant, packed, (width, height), palette, frames) of an open picture. */
static PyObject* picture_tuple(PyObject* module, const tavrel_picture* picture, PyObject* path) {
  tavrel_picture_info info;
  uint8_t palette[LIBRARY_PALETTE_SIZE];
  tavrel_status status = tavrel_picture_get_info(picture, &info);
  if (status == TAVREL_OK) status = tavrel_picture_get_palette(picture, palette);
  if (status != TAVREL_OK) return raise_status(module, status, READING, path);
  PyObject* frames = frames_of(picture, &info, &status);
  /* PyErr_Occurred separates the two failures of frames_of: an exception already raised is passed
     on, otherwise the library's status is turned into one. */
  if (frames == NULL) {
    return PyErr_Occurred() ? NULL : raise_status(module, status, READING, path);
  }
  /* The N items hand their references to the tuple, so `frames` and the new strings need no
     release here. The packed flag uses O, which adds a reference to the shared True or False. */
  return Py_BuildValue("(NNO(ii)NN)", kind_name(info.kind), variant_name(info.variant),
                       info.packed ? Py_True : Py_False, info.width, info.height,
                       rgb_palette(palette), frames);
}

/* Takes ownership of the picture when the status is TAVREL_OK and frees it whether or not the
   tuple could be built. The tuple holds frames drawn into Python's own objects, so it does not
   need the picture afterwards. */
static PyObject* opened(PyObject* module, tavrel_status status, tavrel_picture* picture,
                        PyObject* path) {
  if (status != TAVREL_OK) return raise_status(module, status, READING, path);
  PyObject* result = picture_tuple(module, picture, path);
  tavrel_picture_free(picture);
  return result;
}

static PyObject* open_file(PyObject* module, PyObject* args) {
  PyObject* path;
  int hint;
  /* The converter leaves a new bytes object in `path`, which this function must release. If the
     hint then fails to parse, PyArg_ParseTuple releases the object itself. */
  if (!PyArg_ParseTuple(args, "O&i", PyUnicode_FSConverter, &path, &hint)) return NULL;
  tavrel_picture* picture = NULL;
  tavrel_status status;
  Py_BEGIN_ALLOW_THREADS;
  status = tavrel_open_file(PyBytes_AS_STRING(path), (tavrel_kind)hint, &picture);
  Py_END_ALLOW_THREADS;
  /* Messages show the path as the caller gave it rather than the encoded bytes passed to the
     library. */
  PyObject* shown = shown_path(PyTuple_GET_ITEM(args, 0));
  PyObject* result = shown ? opened(module, status, picture, shown) : NULL;
  /* `opened` was not called in this case, so the picture has to be freed here. */
  if (shown == NULL) tavrel_picture_free(picture);
  Py_XDECREF(shown);
  Py_DECREF(path);
  return result;
}

static PyObject* open_memory(PyObject* module, PyObject* args) {
  Py_buffer bytes;
  int hint;
  if (!PyArg_ParseTuple(args, "y*i", &bytes, &hint)) return NULL;
  tavrel_picture* picture = NULL;
  tavrel_status status;
  Py_BEGIN_ALLOW_THREADS;
  status = tavrel_open_memory(bytes.buf, (size_t)bytes.len, (tavrel_kind)hint, &picture);
  Py_END_ALLOW_THREADS;
  PyBuffer_Release(&bytes);
  return opened(module, status, picture, Py_None);
}

static PyObject* describe_file(PyObject* module, PyObject* args) {
  PyObject* path;
  if (!PyArg_ParseTuple(args, "O&", PyUnicode_FSConverter, &path)) return NULL;
  /* Starts empty because tavrel_buffer_free below runs on the failure path too. */
  tavrel_buffer json = {NULL, 0};
  tavrel_status status;
  Py_BEGIN_ALLOW_THREADS;
  status = tavrel_describe_file(PyBytes_AS_STRING(path), &json);
  Py_END_ALLOW_THREADS;
  Py_DECREF(path);
  PyObject* result = NULL;
  if (status == TAVREL_OK) {
    result = PyUnicode_DecodeUTF8((const char*)json.data, (Py_ssize_t)json.size, "strict");
  } else {
    PyObject* shown = shown_path(PyTuple_GET_ITEM(args, 0));
    if (shown != NULL) raise_status(module, status, READING, shown);
    Py_XDECREF(shown);
  }
  tavrel_buffer_free(&json);
  return result;
}

/* ---- Writing ------------------------------------------------------------ */

/* What a save or an encoding is given: the image, its pixels, the frames. */
typedef struct {
  /* `image` points to the `palette` array in this same struct, so a filled written_image must not
     be copied or moved. Only one of `pixels` and `frames` is filled, by take_picture or
     take_frames, and only that one may be released. */
  tavrel_image image;
  uint8_t palette[LIBRARY_PALETTE_SIZE];
  Py_buffer pixels;
  frame_views frames;
} written_image;

static int take_image(int width, int height, PyObject* palette, written_image* written) {
  /* The palette is copied and its view released at once, so a failure in a later step leaves no
     palette to clean up. */
  if (!positive_size(width, height) || !library_palette(palette, written->palette)) return 0;
  written->image = (tavrel_image){width, height, written->palette};
  return 1;
}

static int take_picture(int width, int height, PyObject* palette, PyObject* pixels,
                        written_image* written) {
  /* The order matters: the size is checked first, then the product of its sides is used as the
     expected length. The view is the last thing taken, so on failure the caller has nothing to
     release. */
  return take_image(width, height, palette, written) &&
         view_bytes(pixels, pixel_count(width, height), "pixels", &written->pixels);
}

static int take_frames(int width, int height, PyObject* palette, PyObject* frames,
                       written_image* written) {
  return take_image(width, height, palette, written) &&
         view_frames(frames, pixel_count(width, height), &written->frames);
}

/* Where a file is written: to a path, or handed out as bytes when the path
   given is None. */
typedef struct {
  PyObject* given;
  PyObject* path; /* the path's bytes, NULL for bytes handed out */
  tavrel_buffer out;
} destination;

static int take_destination(PyObject* given, destination* to) {
  *to = (destination){given, NULL, {NULL, 0}};
  /* None leaves `path` NULL, which is how the writers and `written` recognise output to memory.
     Any other value is converted to a new bytes object, or fails with an exception raised. */
  return given == Py_None || PyUnicode_FSConverter(given, &to->path);
}

/* None once saved, the bytes handed out, or the status raised. */
static PyObject* written(PyObject* module, tavrel_status status, destination* to) {
  /* Finishes the destination in both forms: the library's buffer is copied into a bytes object and
     freed, or the encoded path is released. `to` must not be used afterwards. */
  if (to->path == NULL) {
    PyObject* bytes = status == TAVREL_OK ? PyBytes_FromStringAndSize((const char*)to->out.data,
                                                                      (Py_ssize_t)to->out.size)
                                          : raise_status(module, status, WRITING, Py_None);
    tavrel_buffer_free(&to->out);
    return bytes;
  }
  Py_DECREF(to->path);
  if (status == TAVREL_OK) Py_RETURN_NONE;
  PyObject* shown = shown_path(to->given);
  if (shown != NULL) raise_status(module, status, WRITING, shown);
  Py_XDECREF(shown);
  return NULL;
}

static unsigned save_flags(int replace) { return replace ? TAVREL_REPLACE : 0u; }

/* Arguments are acquired in steps, each undoing the earlier ones on failure: parse, view the
   pixels, convert the destination. `given`, `pixels` and `palette` are borrowed from `args` and
   are not released here. */
static PyObject* write_bmh(PyObject* module, PyObject* args) {
  PyObject *given, *pixels, *palette;
  int width, height, replace;
  if (!PyArg_ParseTuple(args, "OO(ii)Op", &given, &pixels, &width, &height, &palette, &replace)) {
    return NULL;
  }
  written_image image;
  if (!take_picture(width, height, palette, pixels, &image)) return NULL;
  destination to;
  if (!take_destination(given, &to)) {
    PyBuffer_Release(&image.pixels);
    return NULL;
  }
  tavrel_status status;
  /* The view in `image.pixels` stays held for the whole call, which keeps the pixel memory in
     place while other Python threads run. It is released only once the lock is back. */
  Py_BEGIN_ALLOW_THREADS;
  status = to.path != NULL ? tavrel_save_bmh(PyBytes_AS_STRING(to.path), &image.image,
                                             image.pixels.buf, save_flags(replace))
                           : tavrel_write_bmh(&image.image, image.pixels.buf, &to.out);
  Py_END_ALLOW_THREADS;
  PyBuffer_Release(&image.pixels);
  return written(module, status, &to);
}

static PyObject* write_til(PyObject* module, PyObject* args) {
  PyObject *given, *frames, *palette;
  int width, height, packed, fixed, replace;
  if (!PyArg_ParseTuple(args, "OO(ii)Oppp", &given, &frames, &width, &height, &palette, &packed,
                        &fixed, &replace)) {
    return NULL;
  }
  written_image image;
  if (!take_frames(width, height, palette, frames, &image)) return NULL;
  destination to;
  if (!take_destination(given, &to)) {
    release_frames(&image.frames);
    return NULL;
  }
  /* Python passes `packed` and the library takes `raw`, hence the negation: packed=True gives raw
     0. */
  const tavrel_til_options options = {.raw = !packed, .fixed = fixed};
  const size_t count = (size_t)image.frames.count;
  tavrel_status status;
  Py_BEGIN_ALLOW_THREADS;
  status = to.path != NULL
               ? tavrel_save_til(PyBytes_AS_STRING(to.path), &image.image, image.frames.pixels,
                                 count, &options, save_flags(replace))
               : tavrel_write_til(&image.image, image.frames.pixels, count, &options, &to.out);
  Py_END_ALLOW_THREADS;
  release_frames(&image.frames);
  return written(module, status, &to);
}

/* ---- Converting paths --------------------------------------------------- */

/* The batch's messages, gathered while the library runs without the lock. */
typedef struct {
  PyObject* messages;
  int failed;
} batch_messages;

static void keep_message(void* context, const char* text) {
  batch_messages* kept = context;
  /* The library calls this while run_batch has given up the lock, so it must be taken before any
     Python object is touched. It also guards `kept`, so messages from several threads are added
     one at a time. */
  PyGILState_STATE lock = PyGILState_Ensure();
  if (!kept->failed) {
    /* Bytes that are not valid UTF-8 become replacement characters instead of losing the message.
       The list adds its own reference, so the local one is dropped in either case. */
    PyObject* message = PyUnicode_DecodeUTF8(text, (Py_ssize_t)strlen(text), "replace");
    kept->failed = message == NULL || PyList_Append(kept->messages, message) != 0;
    Py_XDECREF(message);
  }
  PyGILState_Release(lock);
}

/* Answers yes to each question without looking at it; run_batch installs it only when the caller
   asked for replacement. */
static int replace_every_output(void* context, const char* question) {
  (void)context;
  (void)question;
  return 1;
}

/* Every path as the UTF-8 bytes the library takes; NULL with an error raised. */
static PyObject* encoded_paths(PyObject* given) {
  PyObject* sequence = PySequence_Fast(given, "paths must be a sequence of paths");
  if (sequence == NULL) return NULL;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence);
  PyObject* encoded = PyList_New(count);
  for (Py_ssize_t k = 0; encoded != NULL && k < count; ++k) {
    PyObject* path = NULL;
    /* The converter also refuses names with a null byte inside, which would be cut short as C
       strings. Clearing `encoded` frees the paths converted so far and ends the loop through its
       condition. */
    if (!PyUnicode_FSConverter(PySequence_Fast_GET_ITEM(sequence, k), &path)) {
      Py_CLEAR(encoded);
    } else {
      PyList_SET_ITEM(encoded, k, path);
    }
  }
  Py_DECREF(sequence);
  return encoded;
}

static PyObject* run_batch(PyObject* module, PyObject* paths, tavrel_convert_options* options,
                           int replace) {
  const Py_ssize_t count = PyList_GET_SIZE(paths);
  const char** names = PyMem_Calloc(count ? count : 1, sizeof(char*));
  if (names == NULL) return PyErr_NoMemory();
  /* These pointers borrow the text of the bytes objects in `paths`. The caller must keep that list
     alive and unchanged until the library returns; `convert` releases it only after this function. */
  for (Py_ssize_t k = 0; k < count; ++k) names[k] = PyBytes_AS_STRING(PyList_GET_ITEM(paths, k));
  batch_messages kept = {PyList_New(0), 0};
  PyObject* result = NULL;
  if (kept.messages != NULL) {
    const tavrel_callbacks callbacks = {.context = &kept,
                                        .ask_overwrite = replace ? replace_every_output : NULL,
                                        .message = keep_message,
                                        .progress = NULL};
    tavrel_summary summary = {0, 0, 0, 0};
    tavrel_status status;
    Py_BEGIN_ALLOW_THREADS;
    status = tavrel_convert(names, (size_t)count, options, &callbacks, &summary);
    Py_END_ALLOW_THREADS;
    if (kept.failed) {
      result = NULL;
    } else if (status != TAVREL_OK) {
      raise_status(module, status, WRITING, Py_None);
    } else {
      /* The O item adds a reference to the message list, so the release below drops only this
         function's own and the list lives on in the tuple. */
      result = Py_BuildValue("(iiiiO)", summary.converted, summary.declined, summary.refused,
                             summary.skipped, kept.messages);
    }
    Py_DECREF(kept.messages);
  }
  PyMem_Free((void*)names);
  return result;
}

static PyObject* convert(PyObject* module, PyObject* args) {
  PyObject* given;
  int til, packed, fixed, replace, jobs;
  if (!PyArg_ParseTuple(args, "Oppppi", &given, &til, &packed, &fixed, &replace, &jobs)) {
    return NULL;
  }
  PyObject* paths = encoded_paths(given);
  if (paths == NULL) return NULL;
  tavrel_convert_options options = {.til = til, .raw = !packed, .fixed = fixed, .jobs = jobs};
  PyObject* result = run_batch(module, paths, &options, replace);
  Py_DECREF(paths);
  return result;
}

/* ---- The module --------------------------------------------------------- */

static PyMethodDef methods[] = {
    {"open_file", open_file, METH_VARARGS, "open_file(path, hint) -> picture tuple"},
    {"open_memory", open_memory, METH_VARARGS, "open_memory(bytes, hint) -> picture tuple"},
    {"describe_file", describe_file, METH_VARARGS, "describe_file(path) -> JSON text"},
    {"write_bmh", write_bmh, METH_VARARGS,
     "write_bmh(path, pixels, size, palette, replace) -> None, or the bytes for path None"},
    {"write_til", write_til, METH_VARARGS,
     "write_til(path, frames, size, palette, packed, fixed, replace) -> None, or the bytes for "
     "path None"},
    {"convert", convert, METH_VARARGS,
     "convert(paths, til, packed, fixed, replace, jobs) -> (converted, declined, refused, "
     "skipped, messages)"},
    {NULL, NULL, 0, NULL}};

static PyObject* new_error(PyObject* module, const char* name, PyObject* bases, const char* doc) {
  PyObject* error = PyErr_NewExceptionWithDoc(name, doc, bases, NULL);
  /* The name in the module is what follows the last dot: "tavrel.ImageError" is added as
     ImageError. PyModule_AddObjectRef does not take over the reference, so the one returned here
     belongs to the caller, which stores it in the module state. */
  if (error != NULL && PyModule_AddObjectRef(module, strrchr(name, '.') + 1, error) != 0) {
    Py_CLEAR(error);
  }
  return error;
}

/* Two bases let callers catch the same failure either as tavrel.Error or as the built-in
   exception, ValueError or OSError. */
static PyObject* bases_of(PyObject* first, PyObject* second) {
  return PyTuple_Pack(2, first, second);
}

/* The base class has to exist first, since both tuples of bases contain it. Each class is stored
   in the state as soon as it is made. */
static int add_errors(PyObject* module) {
  module_state* state = state_of(module);
  state->error = new_error(module, "tavrel.Error", NULL,
                           "A file tavrel cannot read or write; `message` says why, `path` names "
                           "the file (None for bytes in memory).");
  if (state->error == NULL) return -1;
  PyObject* as_value = bases_of(state->error, PyExc_ValueError);
  PyObject* as_os = bases_of(state->error, PyExc_OSError);
  if (as_value != NULL && as_os != NULL) {
    state->damaged_file_error = new_error(module, "tavrel.DamagedFileError", as_value,
                                          "A file that is not a sound BMP, BMH or TIL file.");
    state->image_error =
        new_error(module, "tavrel.ImageError", as_value,
                  "Pixels, a size or a palette the format cannot hold (a TIL frame over 255 "
                  "pixels a side, a fixed-frame TIL not of 48 x 96 frames).");
    state->file_access_error = new_error(module, "tavrel.FileAccessError", as_os,
                                         "A file that cannot be read or written, or an output "
                                         "that exists and was not to be replaced.");
  }
  Py_XDECREF(as_value);
  Py_XDECREF(as_os);
  /* Fields of a new module's state start as NULL, so this one test covers a failed tuple as well
     as a failed class. */
  return state->damaged_file_error && state->image_error && state->file_access_error ? 0 : -1;
}

static int add_kinds(PyObject* module) {
  /* Each call returns 0 on success and -1 on failure, so the chain stops at the first failure. The
     result is 0 or 1, not -1, which is why exec_module compares it with 0. */
  return PyModule_AddIntConstant(module, "KIND_UNKNOWN", TAVREL_KIND_UNKNOWN) ||
         PyModule_AddIntConstant(module, "KIND_BMP", TAVREL_KIND_BMP) ||
         PyModule_AddIntConstant(module, "KIND_BMH", TAVREL_KIND_BMH) ||
         PyModule_AddIntConstant(module, "KIND_TIL", TAVREL_KIND_TIL);
}

static int exec_module(PyObject* module) {
  return add_errors(module) == 0 && add_kinds(module) == 0 ? 0 : -1;
}

/* Reports the references held in the module state to the garbage collector, which otherwise could
   not see cycles through the classes. A new object field in module_state has to be added both here
   and in `clear`. */
static int traverse(PyObject* module, visitproc visit, void* arg) {
  module_state* state = state_of(module);
  Py_VISIT(state->error);
  Py_VISIT(state->damaged_file_error);
  Py_VISIT(state->image_error);
  Py_VISIT(state->file_access_error);
  return 0;
}

static int clear(PyObject* module) {
  module_state* state = state_of(module);
  Py_CLEAR(state->error);
  Py_CLEAR(state->damaged_file_error);
  Py_CLEAR(state->image_error);
  Py_CLEAR(state->file_access_error);
  return 0;
}

/* The positive m_size makes Python allocate a zeroed module_state with each module, which is what
   state_of returns. */
static struct PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    .m_name = "tavrel._tavrel",
    .m_doc = "libtavrel's calls; use the tavrel package.",
    .m_size = sizeof(module_state),
    .m_methods = methods,
    .m_traverse = traverse,
    .m_clear = clear,
};

PyMODINIT_FUNC PyInit__tavrel(void) {
  /* The module exists before its classes and constants are added. If that fails it is dropped, and
     NULL goes back to the import with the exception still pending. */
  PyObject* module = PyModule_Create(&definition);
  if (module != NULL && exec_module(module) != 0) Py_CLEAR(module);
  return module;
}
