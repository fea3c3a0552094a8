#pragma once
// Specialised programs beside the one shader program. A software rasteriser
// runs every branch of a shader for every pixel, whatever the switches say,
// so for each combination of the switches that can give a different picture
// a program is built from the same sources with the switches as constants,
// and the matching one is bound whenever a switch changes.
//
// The general program keeps its uniforms and attribute locations and stays
// the one every caller sets and queries: a switch change is written to it
// first, and the samplers and the time are written to it and to every
// variant alike, so the bound variant always draws what it would draw.
//
// Switch changes may be compiled into display lists, so the choice of the
// variant is made when the list runs, not when it is compiled: every change
// is a call of one tiny list out of a table, indexed by the switches'
// current values through the list base (glListBase) and by the change. That
// list sets the general program's uniform, binds the matching variant and
// moves the list base to the new values.

#include <cstdint>

namespace shader_variants {

// Builds the variants of `general` (linked, bound, its start values set)
// from the same source texts, and the table of switch-change lists, and
// binds the variant of the current switches. Leaves the general program
// alone when the GL lacks what this needs (program uniforms, display lists).
void build(uint32_t general, const char* vertexSource, const char* fragmentSource);

// The general program when `program` is it or one of its variants in the
// current context, otherwise `program`: the program whose uniforms to read.
int32_t uniformOwner(int32_t program);

// A uniform call of the general program's interface while the bound program
// is the general program or a variant: true when handled here, false when
// the bound program is another one (the caller then calls glUniform as ever).
bool setInt(int32_t location, int value);
bool setFloat(int32_t location, float value);

// How many specialised programs were built (0 without variants).
int variantCount();

// For pixel checks: while on, every switch change binds the general program
// instead of a variant, so the picture is the single program's.
void drawWithGeneralProgramOnly(bool on);

}  // namespace shader_variants
