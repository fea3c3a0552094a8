#pragma once
// One owner per kind of GL object. Each frees its object in its destructor;
// copying is deleted and moving leaves the source empty (0). No other code
// calls glDelete* or gluDeleteQuadric.
//
// The header deliberately avoids GL headers so simulation classes can hold
// these members without pulling OpenGL in; objects are created lazily, on
// first draw, when a context exists.

#include <utility>

struct GLUquadric;

// A single display list name (0 while none exists).
class DisplayList {
public:
    DisplayList() = default;
    // Takes ownership of an existing list name (0 for none).
    explicit DisplayList(unsigned int name) : name_(name) {}
    ~DisplayList() { reset(); }
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    DisplayList(DisplayList&& o) noexcept : name_(std::exchange(o.name_, 0u)) {}
    DisplayList& operator=(DisplayList&& o) noexcept {
        if (this != &o) { reset(); name_ = std::exchange(o.name_, 0u); }
        return *this;
    }

    // Deletes the current list, if any, and makes a new one (glGenLists(1)).
    unsigned int create();
    // Deletes the list (glDeleteLists(name, 1)) and sets the name to 0.
    void reset();
    unsigned int get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

private:
    unsigned int name_ = 0;
};

// A GLU quadric object; created by create() (smooth normals, and texture
// coordinates when asked).
class Quadric {
public:
    Quadric() = default;
    ~Quadric() { reset(); }
    Quadric(const Quadric&) = delete;
    Quadric& operator=(const Quadric&) = delete;
    Quadric(Quadric&& o) noexcept : q_(std::exchange(o.q_, nullptr)) {}
    Quadric& operator=(Quadric&& o) noexcept {
        if (this != &o) { reset(); q_ = std::exchange(o.q_, nullptr); }
        return *this;
    }

    GLUquadric* create(bool textureCoords = false);
    void reset();
    GLUquadric* get() const { return q_; }
    explicit operator bool() const { return q_ != nullptr; }

private:
    GLUquadric* q_ = nullptr;
};

// A GL texture name.
class GlTexture {
public:
    GlTexture() = default;
    explicit GlTexture(unsigned int name) : name_(name) {}
    ~GlTexture() { reset(); }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GlTexture(GlTexture&& o) noexcept : name_(std::exchange(o.name_, 0u)) {}
    GlTexture& operator=(GlTexture&& o) noexcept {
        if (this != &o) { reset(); name_ = std::exchange(o.name_, 0u); }
        return *this;
    }

    unsigned int create();  // glGenTextures(1)
    void reset();           // glDeleteTextures
    // Gives up ownership without deleting (for textures that live for the whole run).
    unsigned int release() { return std::exchange(name_, 0u); }
    unsigned int get() const { return name_; }

private:
    unsigned int name_ = 0;
};
