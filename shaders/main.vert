#version 120
// Rondavex vertex stage: hands eye-space position, normal and tangent to the
// fragment stage for per-pixel lighting, and moves exhaust particles.

// The switches: uniforms of the general program, constants of a specialised
// one (see main.frag).
#ifdef FIXED_SWITCHES
const bool lighting = SWITCH_LIGHTING;
const bool shouldTexture = SWITCH_TEXTURE;
const bool bumpmap = SWITCH_BUMPMAP;
const bool shouldParticle = SWITCH_PARTICLE;
const bool shouldModulate = SWITCH_MODULATE;
const bool isSphere = SWITCH_SPHERE;
#else
uniform bool lighting;        // lit by GL light 0 and the current material
uniform bool shouldTexture;   // base colour from tex0
uniform bool bumpmap;         // normal map bound on unit 1
uniform bool shouldParticle;  // missile exhaust: moved here from velocity and start time
uniform bool shouldModulate;  // texture colour times vertex colour
uniform bool isSphere;        // normal-mapped ball: no tangent attribute
#endif
uniform float time;           // seconds: elapsed time of the exhaust being drawn

attribute vec3 vertexTangent;    // location 1: flat surfaces' face tangent
attribute vec3 vertexVelocity;   // location 4: particle velocity, units per second
attribute float vertexStartTime; // location 5: particle birth, seconds on the same clock as time

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

void main() {
    vec4 position = gl_Vertex;
    if (shouldParticle) {
        // Straight-line flight from the emission point.
        position.xyz += vertexVelocity * (time - vertexStartTime);
    }

    vec4 eyeSpace = gl_ModelViewMatrix * position;
    eyePosition = eyeSpace.xyz / eyeSpace.w;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    // Balls derive their frame per pixel, so their tangent is not used.
    eyeTangent = (bumpmap && !isSphere) ? gl_NormalMatrix * vertexTangent : vec3(0.0);

    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
