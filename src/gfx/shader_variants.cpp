#include "gfx/shader_variants.h"

#include <GL/glew.h>
#include <SDL.h>

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/shader.h"
#include "gfx/shader_link.h"

namespace shader_variants {
namespace {

// The switches, one bit each in a key of 6 bits.
enum SwitchBit { Lighting, Texture, Modulate, Bumpmap, Sphere, Particle, SwitchCount };
constexpr int keyCount = 1 << SwitchCount;
// Per key, one change list for each switch turned off and on.
constexpr int changesPerKey = 2 * SwitchCount;

constexpr const char* switchDefines[SwitchCount] = {"SWITCH_LIGHTING", "SWITCH_TEXTURE", "SWITCH_MODULATE",
                                                    "SWITCH_BUMPMAP",  "SWITCH_SPHERE",  "SWITCH_PARTICLE"};

int32_t switchLocation(int bit) {
    switch (bit) {
        case Lighting: return uniforms::lighting;
        case Texture: return uniforms::shouldTexture;
        case Modulate: return uniforms::shouldModulate;
        case Bumpmap: return uniforms::bumpmap;
        case Sphere: return uniforms::isSphere;
        default: return uniforms::shouldParticle;
    }
}

// The uniforms no switch fixes: every program of the family holds the same values.
enum Followed { Tex0, Tex1, Tex2, Time, FollowedCount };
constexpr const char* followedNames[FollowedCount] = {"tex0", "tex1", "tex2", "time"};

int32_t followedLocation(int f) {
    switch (f) {
        case Tex0: return uniforms::tex0;
        case Tex1: return uniforms::tex1;
        case Tex2: return uniforms::tex2;
        default: return uniforms::time;
    }
}

bool has(int key, int bit) { return (key >> bit) & 1; }

// The key of the program that draws what the general program draws with
// these switches: a switch that cannot show is dropped (modulation without
// a texture; normal maps and the sphere frame without lighting; the sphere
// frame without a normal map).
int effectiveKey(int key) {
    if (!has(key, Texture)) key &= ~(1 << Modulate);
    if (!has(key, Lighting)) key &= ~((1 << Bumpmap) | (1 << Sphere));
    if (!has(key, Bumpmap)) key &= ~(1 << Sphere);
    return key;
}

struct Variant {
    GLhandleARB program = 0;
    GLint followed[FollowedCount] = {-1, -1, -1, -1};
};

struct Family {
    SDL_GLContext context = nullptr;
    GLhandleARB general = 0;
    std::vector<Variant> variants;
    std::array<GLhandleARB, keyCount> programOfKey{};
    GLuint changeLists = 0;  // first of keyCount * changesPerKey lists
    // Followed values already given to every variant within the list being
    // compiled: a repeat in the same list needs only the general program.
    GLint trackedList = 0;
    bool recorded[FollowedCount] = {};
    double recordedValue[FollowedCount] = {};
};

Family family;

bool glHasWhatVariantsNeed() {
    return glProgramUniform1i && glProgramUniform1f && glProgramUniform4fv && glGetUniformfvARB;
}

// The source text with the switches fixed: the defines go right after the
// #version line, which must stay first.
std::string specialised(const char* source, int key) {
    std::string text = source ? source : "";
    size_t cut = 0;
    if (text.compare(0, 8, "#version") == 0) {
        cut = text.find('\n');
        cut = cut == std::string::npos ? text.size() : cut + 1;
    }
    std::string defines = "#define FIXED_SWITCHES\n";
    for (int bit = 0; bit < SwitchCount; ++bit)
        defines += std::string("#define ") + switchDefines[bit] + (has(key, bit) ? " true\n" : " false\n");
    // Keeps the compiler's line numbers those of the file.
    defines += "#line 2\n";
    return text.substr(0, cut) + defines + text.substr(cut);
}

GLhandleARB compiled(GLenum kind, const std::string& text) {
    const GLhandleARB shader = glCreateShaderObjectARB(kind);
    const char* source = text.c_str();
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
    return shader;
}

// A variant built and linked, or 0 when it does not link (its key then
// stays with the general program).
GLhandleARB linkedVariant(const char* vertexSource, const char* fragmentSource, int key) {
    const GLhandleARB vertexShader = compiled(GL_VERTEX_SHADER_ARB, specialised(vertexSource, key));
    const GLhandleARB fragmentShader = compiled(GL_FRAGMENT_SHADER_ARB, specialised(fragmentSource, key));
    const GLhandleARB program = glCreateProgramObjectARB();
    linkWithGameAttributes(program, vertexShader, fragmentShader);
    // The shaders go with the program (they are only flagged while attached).
    glDeleteObjectARB(vertexShader);
    glDeleteObjectARB(fragmentShader);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked) return program;
    glDeleteObjectARB(program);
    return 0;
}

// The variant starts with the general program's values of what it follows.
void copyFollowedValues(const Variant& v) {
    const GLhandleARB general = family.general;
    for (int f = 0; f < FollowedCount; ++f) {
        const GLint from = followedLocation(f);
        if (from == -1 || v.followed[f] == -1) continue;
        if (f == Time) {
            GLfloat value = 0.0f;
            glGetUniformfvARB(general, from, &value);
            glProgramUniform1f(v.program, v.followed[f], value);
        } else {
            GLint value = 0;
            glGetUniformivARB(general, from, &value);
            glProgramUniform1i(v.program, v.followed[f], value);
        }
    }
    const GLint light = uniforms::light0Pos;
    const GLint mine = glGetUniformLocationARB(v.program, "light0Pos");
    if (light != -1 && mine != -1) {
        GLfloat value[4] = {};
        glGetUniformfvARB(general, light, value);
        glProgramUniform4fv(v.program, mine, 1, value);
    }
}

GLuint changeList(int key, int bit, bool on) {
    return family.changeLists + static_cast<GLuint>(key * changesPerKey + bit * 2 + (on ? 1 : 0));
}

// Each change list: the general program's switch, the variant of the new
// switches bound, the list base moved to the new switches' row.
void buildChangeLists(bool onlyGeneral) {
    for (int key = 0; key < keyCount; ++key) {
        for (int bit = 0; bit < SwitchCount; ++bit) {
            for (int on = 0; on < 2; ++on) {
                const int next = on ? key | (1 << bit) : key & ~(1 << bit);
                glNewList(changeList(key, bit, on != 0), GL_COMPILE);
                glProgramUniform1i(family.general, switchLocation(bit), on);
                glUseProgramObjectARB(onlyGeneral ? family.general : family.programOfKey[static_cast<size_t>(next)]);
                glListBase(changeList(next, 0, false));
                glEndList();
            }
        }
    }
}

// The switches as the general program holds them.
int generalKey() {
    int key = 0;
    for (int bit = 0; bit < SwitchCount; ++bit) {
        GLint value = 0;
        const GLint location = switchLocation(bit);
        if (location != -1) glGetUniformivARB(family.general, location, &value);
        if (value) key |= 1 << bit;
    }
    return key;
}

bool generalOnly = false;

// Binds the variant of the general program's switches and points the list
// base at their row: after the general program was bound by hand, or the
// list base was moved by anyone else.
void resynchronise() {
    const int key = generalKey();
    glUseProgramObjectARB(generalOnly ? family.general : family.programOfKey[static_cast<size_t>(key)]);
    glListBase(changeList(key, 0, false));
}

bool listBaseIsOurs() {
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    const GLint first = static_cast<GLint>(family.changeLists);
    return base >= first && base < first + keyCount * changesPerKey && (base - first) % changesPerKey == 0;
}

bool active() {
    return family.changeLists != 0 && SDL_GL_GetCurrentContext() == family.context &&
           glIsList(family.changeLists + keyCount * changesPerKey - 1);
}

bool inFamily(GLint program) {
    if (program == 0) return false;
    if (static_cast<GLhandleARB>(program) == family.general) return true;
    for (const Variant& v : family.variants)
        if (static_cast<GLhandleARB>(program) == v.program) return true;
    return false;
}

// The bound program when it is one of the family and the family is live here; else 0.
GLint boundFamilyProgram() {
    if (family.changeLists == 0) return 0;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (!inFamily(current) || !active()) return 0;
    return current;
}

int switchOf(int32_t location) {
    if (location == -1) return -1;
    for (int bit = 0; bit < SwitchCount; ++bit)
        if (switchLocation(bit) == location) return bit;
    return -1;
}

int followedOf(int32_t location) {
    if (location == -1) return -1;
    for (int f = 0; f < FollowedCount; ++f)
        if (followedLocation(f) == location) return f;
    return -1;
}

void changeSwitch(GLint bound, int bit, bool on) {
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling == 0) {
        family.trackedList = 0;
        if ((static_cast<GLhandleARB>(bound) == family.general && !generalOnly) || !listBaseIsOurs()) resynchronise();
    }
    // Run now, or compiled into the list being built and chosen when it runs.
    const GLubyte change = static_cast<GLubyte>(bit * 2 + (on ? 1 : 0));
    glCallLists(1, GL_UNSIGNED_BYTE, &change);
}

// Whether the variants need the new value of followed uniform f: not when
// they hold it already (outside a list), or when the list being compiled
// gave it to them before.
template <class T>
bool variantsNeed(int f, T value) {
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling == 0) {
        family.trackedList = 0;
        T now{};
        if constexpr (std::is_same_v<T, float>)
            glGetUniformfvARB(family.general, followedLocation(f), &now);
        else
            glGetUniformivARB(family.general, followedLocation(f), &now);
        return now != value;
    }
    if (family.trackedList != compiling) {
        family.trackedList = compiling;
        for (bool& r : family.recorded) r = false;
    }
    const bool repeat = family.recorded[f] && family.recordedValue[f] == static_cast<double>(value);
    family.recorded[f] = true;
    family.recordedValue[f] = static_cast<double>(value);
    return !repeat;
}

}  // namespace

void build(uint32_t generalProgram, const char* vertexSource, const char* fragmentSource) {
    family = Family{};
    if (!glslAvailable() || !glHasWhatVariantsNeed() || generalProgram == 0) return;
    family.general = static_cast<GLhandleARB>(generalProgram);
    GLint linked = 0;
    glGetObjectParameterivARB(family.general, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) return;
    family.context = SDL_GL_GetCurrentContext();

    // One program per combination that can show differently.
    std::array<int, keyCount> variantOfKey{};
    variantOfKey.fill(-1);
    for (int key = 0; key < keyCount; ++key) {
        const int effective = effectiveKey(key);
        if (variantOfKey[static_cast<size_t>(effective)] == -1) {
            Variant v;
            v.program = linkedVariant(vertexSource, fragmentSource, effective);
            if (v.program != 0) {
                for (int f = 0; f < FollowedCount; ++f)
                    v.followed[f] = glGetUniformLocationARB(v.program, followedNames[f]);
                copyFollowedValues(v);
                variantOfKey[static_cast<size_t>(effective)] = static_cast<int>(family.variants.size());
                family.variants.push_back(v);
            } else {
                variantOfKey[static_cast<size_t>(effective)] = -2;
            }
        }
        const int index = variantOfKey[static_cast<size_t>(effective)];
        family.programOfKey[static_cast<size_t>(key)] =
            index >= 0 ? family.variants[static_cast<size_t>(index)].program : family.general;
    }

    family.changeLists = glGenLists(keyCount * changesPerKey);
    if (family.changeLists == 0) {
        family = Family{};
        return;
    }
    buildChangeLists(generalOnly);
    resynchronise();
}

int32_t uniformOwner(int32_t program) {
    if (program != 0 && family.changeLists != 0 && inFamily(program) && active())
        return static_cast<int32_t>(family.general);
    return program;
}

bool setInt(int32_t location, int value) {
    const GLint bound = boundFamilyProgram();
    if (bound == 0) return false;
    const int bit = switchOf(location);
    if (bit >= 0) {
        changeSwitch(bound, bit, value != 0);
        return true;
    }
    // Asked before the general program changes: it tells what the variants hold.
    const int f = followedOf(location);
    const bool variantsToo = f >= 0 && variantsNeed<GLint>(f, value);
    glProgramUniform1i(family.general, location, value);
    if (variantsToo) {
        for (const Variant& v : family.variants) glProgramUniform1i(v.program, v.followed[f], value);
    }
    return true;
}

bool setFloat(int32_t location, float value) {
    const GLint bound = boundFamilyProgram();
    if (bound == 0) return false;
    const int bit = switchOf(location);
    if (bit >= 0) {
        changeSwitch(bound, bit, value != 0.0f);
        return true;
    }
    // Asked before the general program changes: it tells what the variants hold.
    const int f = followedOf(location);
    const bool variantsToo = f >= 0 && variantsNeed<GLfloat>(f, value);
    glProgramUniform1f(family.general, location, value);
    if (variantsToo) {
        for (const Variant& v : family.variants) glProgramUniform1f(v.program, v.followed[f], value);
    }
    return true;
}

int variantCount() { return static_cast<int>(family.variants.size()); }

void drawWithGeneralProgramOnly(bool on) {
    generalOnly = on;
    if (!active()) return;
    // The lists compiled into others are called by name: redefining them
    // changes what those others bind too.
    buildChangeLists(on);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (inFamily(current)) resynchronise();
}

}  // namespace shader_variants
