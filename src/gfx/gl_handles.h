#pragma once
// One owner per kind of GL object. Each frees its object in its destructor;
// copying is deleted and moving leaves the source empty. No other code calls
// glDelete* or gluDeleteQuadric.
//
// The header deliberately avoids GL headers so simulation classes can hold
// these members without pulling OpenGL in; objects are created lazily, on
// first draw, when a context exists.

#include <utility>

struct GLUquadric;

// The unique owner of one GL object of a kind. Kind gives the handle type,
// its empty value, and make(...) / destroy(handle) (in gl_handles.cpp).
template <class Kind>
class GlOwner {
public:
    using Handle = typename Kind::Handle;

    GlOwner() = default;
    // Takes ownership of an existing object (the empty value for none).
    explicit GlOwner(Handle h) : handle_(h) {}
    ~GlOwner() { reset(); }
    GlOwner(const GlOwner&) = delete;
    GlOwner& operator=(const GlOwner&) = delete;
    GlOwner(GlOwner&& o) noexcept : handle_(std::exchange(o.handle_, Kind::empty)) {}
    GlOwner& operator=(GlOwner&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, Kind::empty);
        }
        return *this;
    }

    // Frees the current object, if any, and makes a new one.
    template <class... Args>
    Handle create(Args... args) {
        reset();
        handle_ = Kind::make(args...);
        return handle_;
    }
    // Frees the object and leaves the owner empty.
    void reset() {
        if (handle_ != Kind::empty) Kind::destroy(handle_);
        handle_ = Kind::empty;
    }
    // Gives up ownership without freeing (for objects that live for the whole run).
    Handle release() { return std::exchange(handle_, Kind::empty); }
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Kind::empty; }

private:
    Handle handle_ = Kind::empty;
};

// A single display list name (glGenLists(1) / glDeleteLists(name, 1)).
struct DisplayListKind {
    using Handle = unsigned int;
    static constexpr Handle empty = 0;
    static Handle make();
    static void destroy(Handle name);
};
using DisplayList = GlOwner<DisplayListKind>;

// A GLU quadric with smooth normals, and texture coordinates when made with true.
struct QuadricKind {
    using Handle = GLUquadric*;
    static constexpr Handle empty = nullptr;
    static Handle make(bool textureCoords = false);
    static void destroy(Handle quadric);
};
using Quadric = GlOwner<QuadricKind>;

// A GL texture name (glGenTextures(1) / glDeleteTextures).
struct GlTextureKind {
    using Handle = unsigned int;
    static constexpr Handle empty = 0;
    static Handle make();
    static void destroy(Handle name);
};
using GlTexture = GlOwner<GlTextureKind>;
