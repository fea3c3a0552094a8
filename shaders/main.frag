#version 120
// Rondavex fragment stage: per-pixel Blinn-Phong lighting by GL light 0 with a
// local viewer, optional normal mapping, texturing and colour modulation.

uniform sampler2D tex0;  // base colour, unit 0
uniform sampler2D tex1;  // normal map, unit 1 (tangent space, 0.5 = zero)
uniform sampler2D tex2;  // gloss: its alpha scales the highlight; left on unit 0, whose textures are opaque
uniform vec4 light0Pos;  // eye-space light override; all zero (never set) means GL light 0's position

// The switches: uniforms of the general program; a specialised program is
// built from this same text with each switch a constant (FIXED_SWITCHES and
// the SWITCH_* values defined ahead of it), so it has no branch to run.
#ifdef FIXED_SWITCHES
const bool lighting = SWITCH_LIGHTING;
const bool shouldTexture = SWITCH_TEXTURE;
const bool bumpmap = SWITCH_BUMPMAP;
const bool shouldParticle = SWITCH_PARTICLE;
const bool shouldModulate = SWITCH_MODULATE;
const bool isSphere = SWITCH_SPHERE;
#else
uniform bool lighting;
uniform bool shouldTexture;
uniform bool bumpmap;
uniform bool shouldParticle;
uniform bool shouldModulate;
uniform bool isSphere;
#endif

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

// Tangent frame of the ball at this pixel, from how position and texture
// coordinates change across the screen (no tangent attribute needed).
mat3 sphereFrame(vec3 n, vec2 uv) {
    vec3 dp1 = dFdx(eyePosition);
    vec3 dp2 = dFdy(eyePosition);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float scale = max(dot(t, t), dot(b, b));
    if (scale <= 0.0) return mat3(vec3(0.0), vec3(0.0), n);
    scale = inversesqrt(scale);
    return mat3(t * scale, b * scale, n);
}

vec3 shadingNormal(vec2 uv) {
    vec3 n = normalize(eyeNormal);
    if (!bumpmap) return n;
    vec3 mapped = texture2D(tex1, uv).xyz * 2.0 - 1.0;
    mat3 frame;
    if (isSphere) {
        frame = sphereFrame(n, uv);
    } else {
        vec3 t = eyeTangent - n * dot(n, eyeTangent);
        if (dot(t, t) <= 0.0) return n;
        t = normalize(t);
        frame = mat3(t, cross(n, t), n);
    }
    vec3 result = frame * mapped;
    return dot(result, result) > 0.0 ? normalize(result) : n;
}

// Light 0 on a surface of base colour `base`: the material's emission, the
// ambient and diffuse terms tint the base colour, the highlight is added.
vec4 litColour(vec4 base, vec3 n, float gloss) {
    vec4 lightPos = (light0Pos == vec4(0.0)) ? gl_LightSource[0].position : light0Pos;
    vec3 toLight;
    float attenuation = 1.0;
    if (lightPos.w == 0.0) {
        toLight = normalize(lightPos.xyz);
    } else {
        vec3 d = lightPos.xyz / lightPos.w - eyePosition;
        float dist = length(d);
        toLight = d / max(dist, 1e-6);
        attenuation = 1.0 / (gl_LightSource[0].constantAttenuation +
                             gl_LightSource[0].linearAttenuation * dist +
                             gl_LightSource[0].quadraticAttenuation * dist * dist);
    }
    // Local viewer: the eye is at the eye-space origin.
    vec3 toEye = normalize(-eyePosition);
    vec3 halfway = normalize(toLight + toEye);
    float diffuse = max(dot(n, toLight), 0.0);
    // A material without shininess shows no highlight: GL's exponent 0 would
    // give a uniform sheen that washes whole surfaces out to white.
    float specular = 0.0;
    if (diffuse > 0.0 && gl_FrontMaterial.shininess > 0.0) {
        specular = pow(max(dot(n, halfway), 0.0), gl_FrontMaterial.shininess);
    }
    vec3 shade = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * gl_FrontMaterial.ambient.rgb +
                 attenuation * (gl_LightSource[0].ambient.rgb * gl_FrontMaterial.ambient.rgb +
                                diffuse * gl_LightSource[0].diffuse.rgb * gl_FrontMaterial.diffuse.rgb);
    vec3 highlight = attenuation * gloss * specular * gl_LightSource[0].specular.rgb * gl_FrontMaterial.specular.rgb;
    return vec4(clamp(base.rgb * clamp(shade, 0.0, 1.0) + highlight, 0.0, 1.0), base.a * gl_FrontMaterial.diffuse.a);
}

void main() {
    vec2 uv = gl_TexCoord[0].st;
    // Base colour: the texture (tinted by the vertex colour when modulating),
    // or the vertex colour alone.
    vec4 base = gl_Color;
    if (shouldTexture) {
        base = texture2D(tex0, uv);
        if (shouldModulate) base *= gl_Color;
    }
    if (lighting) {
        float gloss = shouldTexture ? texture2D(tex2, uv).a : 1.0;
        gl_FragColor = litColour(base, shadingNormal(uv), gloss);
    } else {
        gl_FragColor = base;
    }
}
