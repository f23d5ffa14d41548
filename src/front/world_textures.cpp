// Paints the surface layers on the CPU from hashed lattice noise, uploads them as one array
// texture and supplies the GLSL that samples it. makeWorldTextures() runs texel() over each layer
// and averages its squared values; create() sends the pixels to GL and the reciprocals of those
// averages to uSurface, so a texture varies the material's tint around 1 and does not darken it.
// surfaceColor() packs the layer number into alpha, which surfaceAlbedo() unpacks. create() needs
// a current GL context and a linked program, and must come before bind().
#define GL_GLEXT_PROTOTYPES 1
#include "front/world_textures.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/scene/surface_textures.h"

namespace front {

namespace {

// The layer number indexes kLooks, texel()'s cases and uSurface alike, so a new surface needs an
// entry in each. The assert catches only the count: a kLooks left short still compiles, with zero
// metres, and create() would divide by it.
constexpr int kLayers = static_cast<int>(engine::kSurfaceTextures.size());
static_assert(kLayers == 14, "kSurfaceAlbedoGlsl's uSurface holds two entries a layer");
constexpr int kAlbedoUnit = 4;  // clear of ImGui's and the sprites' unit 0
// At most this much anisotropic filtering, where the driver has it. 1 for now: on llvmpipe
// even 2x cost 14 ms of a 1280 x 720 frame of lv-8, 8x 70 ms; a quality level may raise it.
constexpr float kMaxAnisotropy = 1;
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;     // GL_EXT_texture_filter_anisotropic
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

// How each layer is laid on the world, in kSurfaceTextures' order: metres one tile covers,
// and for the ground the strength of its fine detail and of its coarse variation.
struct LayerLook {
    // detail and macro are mix weights in the shader. A detail of 0 skips both extra samples, so
    // macro counts only where detail is above 0.
    float metres;
    float detail;
    float macro;
};
constexpr LayerLook kLooks[kLayers] = {
    {2.5f, 0.6f, 0.5f},  // grass
    {4.0f, 0.5f, 0.4f},  // snow
    {3.0f, 0.6f, 0.5f},  // sand
    {3.0f, 0.6f, 0.5f},  // dirtPath
    {4.0f, 0, 0},        // concrete
    {2.0f, 0, 0},        // brick
    {2.0f, 0, 0},        // planks
    {2.0f, 0, 0},        // corrugatedMetal
    {1.0f, 0, 0},        // crate
    {1.2f, 0, 0},        // sandbag
    {1.5f, 0, 0},        // camouflage
    {1.0f, 0, 0},        // bark
    {1.0f, 0, 0},        // leaves
    {3.0f, 0, 0},        // rock
};

// Unsigned arithmetic wraps modulo 2^32 by definition, so the same seed gives the same lattice on
// any machine. The shifts carry high bits down and the multiplications carry low bits up, so
// neighbouring cells come out unrelated.
uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed ^ (x * 0x8da6b343u) ^ (y * 0xd8163841u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
// Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1; converting
// all 32 could round up to 1.
float hashUnit(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(hash3(x, y, seed) >> 8) / 16777216.0f; }

// Value noise on a lattice of px by py cells across the tile, so it wraps at the tile's edges.
float noise(float u, float v, int px, int py, uint32_t seed) {
    const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
    const float fx = std::floor(x), fy = std::floor(y);
    // The second modulo is for negatives, as -1 % 6 is -1 in C++ and must become 5. With 6 cells,
    // u = 0.95 falls in column 5 and its right neighbour, 6, wraps to column 0, the one u = 0
    // starts from.
    const auto wrap = [](float c, int period) { return static_cast<uint32_t>(((static_cast<int>(c) % period) + period) % period); };
    const uint32_t x0 = wrap(fx, px), x1 = wrap(fx + 1, px), y0 = wrap(fy, py), y1 = wrap(fy + 1, py);
    float tx = x - fx, ty = y - fy;
    // Eases the blend to zero slope at the lattice lines, where a straight one would show creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}
float noise(float u, float v, int period, uint32_t seed) { return noise(u, v, period, period, seed); }

// Octaves of noise, halving in strength, from `period` cells up; 0..1.
float fbm(float u, float v, int period, int octaves, uint32_t seed) {
    // Doubling the cell count keeps it whole, so each octave still wraps. From 6 cells, four
    // octaves use 6, 12, 24 and 48 with weights 1, 0.5, 0.25 and 0.125, and the sum is divided by
    // 1.875. `octaves` must be at least 1, or this is 0 / 0.
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(u, v, period << o, seed + static_cast<uint32_t>(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Distance to the nearest of one random point per cell (cells of a period-wide lattice),
// in cells, and that cell's own random number.
float cells(float u, float v, int period, uint32_t seed, float* id) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    // Larger than any distance to the point in the texel's own cell (at most about 1.42), so
    // `best` and `*id` are always set.
    float best = 9;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell but the position below keeps the unwrapped one. With
            // a period of 24, cell -1 borrows the point of cell 23 and places it just left of the
            // tile, so blobs cross the edge unbroken.
            const auto wx = static_cast<uint32_t>((gx % period + period) % period);
            const auto wy = static_cast<uint32_t>((gy % period + period) % period);
            const float px = static_cast<float>(gx) + hashUnit(wx, wy, seed);
            const float py = static_cast<float>(gy) + hashUnit(wx, wy, seed + 7);
            const float d = std::hypot(px - x, py - y);
            if (d < best) {
                best = d;
                *id = hashUnit(wx, wy, seed + 13);
            }
        }
    }
    return best;
}

// Channels may pass 1 while a texel is being mixed, as some hues do; toSrgbByte() clamps them at
// the end.
struct Rgb {
    float r, g, b;
};
Rgb grey(float v) { return {v, v, v}; }
Rgb tinted(float v, Rgb hue) { return {v * hue.r, v * hue.g, v * hue.b}; }
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Using floor keeps the result in [0, 1) for negatives too: -0.25 gives 0.75.
float fract(float x) { return x - std::floor(x); }
constexpr float kTau = 6.2831853f;

// One texel of layer `layer` at (u, v) in [0, 1) of the tile, in display values 0..1.
Rgb texel(int layer, float u, float v, uint32_t s) {
    // Offsets added to `s` give a layer's noise fields separate patterns. Frequencies are whole
    // numbers per tile, since a fraction would leave a visible seam where the tile repeats.
    switch (layer) {
        case 0: {  // grass: clumps, blades, dry patches
            const float clumps = fbm(u, v, 6, 4, s);
            // 96 cells across but 24 down makes each cell four times as long in v, which draws the
            // noise out into blades.
            const float blades = noise(u, v, 96, 24, s + 1) * 0.6f + noise(u, v, 160, s + 2) * 0.4f;
            const float dry = smooth(0.58f, 0.7f, fbm(u, v, 3, 3, s + 3));
            const float value = 0.45f + 0.35f * clumps + 0.3f * (blades - 0.5f);
            return mix(tinted(value, {0.95f, 1.05f, 0.9f}), tinted(value, {1.25f, 1.05f, 0.6f}), dry * 0.6f);
        }
        case 1: {  // snow: soft drifts, a little sparkle
            const float drift = fbm(u, v, 4, 4, s);
            // Only noise peaks above 0.93 glint. Drift and sparkle together can reach 1.02 before
            // the tint, which the clamp later cuts to white.
            const float sparkle = noise(u, v, 128, s + 1) > 0.93f ? 0.06f : 0;
            return tinted(0.86f + 0.1f * drift + sparkle, {0.98f, 0.99f, 1.02f});
        }
        case 2: {  // sand: wind ripples and grain
            const float warp = fbm(u, v, 3, 3, s);
            // Nine whole waves down the tile meet at its edges, and the warp, itself wrapping,
            // bends them by up to one and a half waves.
            const float ripple = std::sin(kTau * (v * 9 + 1.5f * warp));
            const float grain = noise(u, v, 128, s + 1) - 0.5f;
            return tinted(0.72f + 0.07f * ripple + 0.12f * grain + 0.1f * (fbm(u, v, 5, 3, s + 2) - 0.5f), {1.0f, 0.99f, 0.96f});
        }
        case 3: {  // dirt path: trodden earth with pebbles
            float id = 0;
            const float pebble = cells(u, v, 24, s + 1, &id);
            const float stones = pebble < 0.22f ? 0.2f + 0.15f * id : 0;
            return grey(0.42f + 0.35f * fbm(u, v, 6, 4, s) + stones + 0.08f * (noise(u, v, 128, s + 2) - 0.5f));
        }
        case 4: {  // concrete: cast panels, stains, grain
            // Measures the distance to the nearest seam from either side, at v = 0 and v = 0.5.
            // With 256 rows the first row beside a seam is at 0.0039 and darkens; the next, at
            // 0.0117, does not.
            const float seam = std::min(fract(v * 2), 1 - fract(v * 2)) < 0.01f ? -0.18f : 0;
            const float stain = 0.12f * (fbm(u, v, 4, 4, s) - 0.5f);
            return grey(0.72f + stain + seam + 0.07f * (noise(u, v, 128, s + 1) - 0.5f));
        }
        case 5: {  // brick: staggered courses in mortar
            constexpr float kRows = 12, kColumns = 6;
            const float row = std::floor(v * kRows);
            // Odd courses shift by half a brick. The row count must stay even, or the stagger
            // would break where the last course meets the first.
            const float shifted = u * kColumns + (static_cast<int>(row) % 2 ? 0.5f : 0);
            const float fx = fract(shifted), fy = fract(v * kRows);
            // A brick is twice as wide as it is high, so 0.05 of its width and 0.1 of its height
            // give joints of equal thickness.
            const bool mortar = fx < 0.05f || fy < 0.1f;
            // The modulo gives a brick cut by the tile's edge one tone: in an odd course u = 0.95
            // lands in column 6, which becomes 0, the same as u = 0.05.
            const float id = hashUnit(static_cast<uint32_t>(std::floor(shifted)) % 6u, static_cast<uint32_t>(row), s);
            if (mortar) return grey(0.95f + 0.05f * noise(u, v, 64, s + 1));
            return tinted(0.55f + 0.25f * id + 0.12f * (fbm(u, v, 16, 3, s + 2) - 0.5f), {1.0f, 0.95f, 0.92f});
        }
        case 6:    // planks: boards with grain and gaps
        case 8: {  // crate: the same boards upright in a darker frame
            const bool crate = layer == 8;
            const float along = crate ? v : u, across = crate ? u : v;
            // With tiles of 2 m for planks and 1 m for the crate, both counts make boards 0.25 m
            // wide.
            const float boards = crate ? 4 : 8;
            const float board = std::floor(across * boards);
            const float f = fract(across * boards);
            const float id = hashUnit(static_cast<uint32_t>(board), 3, s);
            // Six whole grain waves a board, bent by noise that both layers read at (u, v).
            const float grain = std::sin(kTau * (across * boards * 6 + 3 * fbm(crate ? u : along, crate ? along : v, 4, 3, s + 1)));
            float value = 0.62f + 0.2f * id + 0.08f * grain + 0.08f * (noise(u, v, 128, s + 2) - 0.5f);
            if (f < 0.06f || f > 0.94f) value *= 0.45f;
            // Multiplies on top of the gap's darkening, so a gap inside the frame falls to 0.45 *
            // 0.7 = 0.315 of its value.
            if (crate && (u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f)) value *= 0.7f;
            return grey(value);
        }
        case 7: {  // corrugated metal: ridges, seams and rust
            const float ridge = std::sin(kTau * u * 16);
            const float rust = smooth(0.6f, 0.75f, fbm(u, v, 4, 5, s));
            const float seam = u < 0.01f || v < 0.01f ? -0.2f : 0;
            const Rgb steel = grey(0.68f + 0.18f * ridge + seam + 0.05f * (noise(u, v, 64, s + 1) - 0.5f));
            // The rust keeps the ridge term, so the corrugation still shows through it.
            return mix(steel, tinted(0.55f + 0.1f * ridge, {1.3f, 0.85f, 0.6f}), rust * 0.8f);
        }
        case 9: {  // sandbag: rows of stuffed bags
            constexpr float kRows = 4, kBags = 2;
            const float row = std::floor(v * kRows);
            const float x = fract(u * kBags + (static_cast<int>(row) % 2 ? 0.5f : 0)) * 2 - 1;
            const float y = fract(v * kRows) * 2 - 1;
            // The fourth power keeps a bag full almost to its ends before it drops. In a corner
            // the sum reaches 1 - 1 - 0.9 = -0.9, so the max keeps the square root from giving
            // NaN.
            const float bulge = std::sqrt(std::max(0.0f, 1 - std::pow(std::fabs(x), 4.0f) - y * y * 0.9f));
            const float weave = 0.06f * (noise(u, v, 192, s) - 0.5f);
            return grey(0.35f + 0.6f * bulge + weave + 0.08f * (fbm(u, v, 8, 3, s + 1) - 0.5f));
        }
        case 10: {  // camouflage cloth: woodland blotches in four tones, a hand across on a sleeve
            const float a = fbm(u, v, 8, 3, s), b = fbm(u, v, 9, 3, s + 1);
            Rgb tone = {1.0f, 1.0f, 1.0f};
            // Later tests win: where both fields are high, black replaces brown. Texels that pass
            // none keep the neutral tone and so show the material's own tint.
            if (a > 0.55f) tone = {0.62f, 0.5f, 0.38f};  // brown
            if (b > 0.58f) tone = {0.3f, 0.31f, 0.28f};   // black
            if (a < 0.4f && b < 0.45f) tone = {1.2f, 1.22f, 1.05f};  // light
            const float weave = 0.05f * (noise(u, v, 192, s + 2) - 0.5f);
            return {tone.r * 0.7f + weave, tone.g * 0.7f + weave, tone.b * 0.7f + weave};
        }
        case 11: {  // bark: upright ridges and deep furrows
            const float ridges = 0.6f * noise(u, v, 24, 6, s) + 0.4f * noise(u, v, 48, 12, s + 3);
            // Folding the noise about 0.5 gives 0 along the line where it crosses 0.5, so the
            // furrows run as thin winding grooves.
            const float furrow = std::fabs(noise(u, v, 32, 4, s + 1) - 0.5f) * 2;
            return grey(0.3f + 0.5f * ridges * (0.4f + 0.6f * furrow) + 0.06f * (noise(u, v, 128, s + 2) - 0.5f));
        }
        case 12: {  // leaves: clusters with dark gaps
            float id = 0;
            const float d = cells(u, v, 14, s, &id);
            const float leaf = 1 - smooth(0.2f, 0.62f, d);
            const float value = 0.25f + 0.6f * leaf * (0.75f + 0.25f * id) + 0.1f * (noise(u, v, 96, s + 1) - 0.5f);
            // Squaring id keeps most clusters green: 0.5 moves only a quarter of the way to
            // yellow.
            return tinted(value, mix(Rgb{0.9f, 1.05f, 0.9f}, Rgb{1.2f, 1.1f, 0.7f}, id * id));
        }
        default: {  // rock: layered grain with cracks
            const float body = fbm(u, v, 4, 5, s);
            // Darkens a narrow band where the noise crosses 0.5, which traces thin, wandering
            // cracks.
            const float crack = std::fabs(fbm(u, v, 6, 3, s + 1) - 0.5f) < 0.015f ? -0.25f : 0;
            return grey(0.5f + 0.45f * (body - 0.5f) * 1.6f + crack + 0.08f * (noise(u, v, 128, s + 2) - 0.5f) + 0.2f);
        }
    }
}

uint8_t toSrgbByte(float c) {
    // Without the clamp 1.04 would become 265, which a byte stores as 9, a dark speck in a bright
    // area.
    c = std::clamp(c, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::lround(c * 255));
}

const WorldTexturePixels& rendererSet() {
    // Built on the first call and kept for the life of the process, so a later create() uploads
    // the same pixels without painting them again.
    static const WorldTexturePixels set = makeWorldTextures(kWorldTextureSeed);
    return set;
}

}  // namespace

// Layers follow one another, row by row, in the order glTexSubImage3D reads them. `size` must be
// above 0, as the means divide by its square.
WorldTexturePixels makeWorldTextures(uint32_t seed, int size) {
    WorldTexturePixels out;
    out.size = size;
    out.layers = kLayers;
    out.rgba.resize(static_cast<std::size_t>(kLayers) * static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    out.meanLinear.resize(kLayers);
    float table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i * i) / (255.0f * 255.0f);  // as the shader decodes
    uint8_t* p = out.rgba.data();
    for (int layer = 0; layer < kLayers; ++layer) {
        const uint32_t s = hash3(static_cast<uint32_t>(layer), 0x7e11u, seed);
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x, p += 4) {
                // Samples texel centres, so the last column and the first of the next repeat are
                // one texel apart like any other pair.
                const Rgb c = texel(layer, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size), s);
                p[0] = toSrgbByte(c.r), p[1] = toSrgbByte(c.g), p[2] = toSrgbByte(c.b), p[3] = 255;
                // Averages the squares of the rounded bytes, the light the shader will see: half
                // black and half white gives 0.5, where squaring the average would give 0.25.
                for (int k = 0; k < 3; ++k) sum[k] += table[p[k]];
            }
        }
        const double n = static_cast<double>(size) * size;
        for (int k = 0; k < 3; ++k) out.meanLinear[static_cast<std::size_t>(layer)][static_cast<std::size_t>(k)] = static_cast<float>(sum[k] / n);
    }
    return out;
}

float worldTextureMetres(int layer) { return layer >= 0 && layer < kLayers ? kLooks[layer].metres : 0; }

Color surfaceColor(const Material* material, Color fallback) {
    if (!material) return fallback;
    Color c = material->color;
    // The offset of 1 keeps layer 0 apart from a plain colour's zero alpha: layer 0 becomes -1 and
    // layer 3 becomes -4. The material's own alpha is dropped.
    c.a = material->textureIndex >= 0 ? -1.0f - static_cast<float>(material->textureIndex) : 1.0f;
    return c;
}

// One sample along the face's main axis: a box face sees its texture square, whatever the
// box's scale.
const char* const kSurfaceAlbedoGlsl = R"(uniform highp sampler2DArray uAlbedo;
uniform vec4 uSurface[28];  // per layer: 1 / its mean colour (linear), tiles a metre; detail, coarse
// Gamma 2 for the curves: within a few levels of sRGB's, at a fraction of pow's cost on a
// software rasterizer.
vec3 displayToLinear(vec3 c) { return c * c; }
vec3 linearToDisplay(vec3 c) { return sqrt(clamp(c, 0.0, 1.0)); }
vec3 surfaceSample(float layer, vec2 uv, float tiles) {
    return displayToLinear(texture(uAlbedo, vec3(uv * tiles, layer)).rgb);
}
vec3 surfaceAlbedo(vec4 colour, vec3 p, vec3 n) {
    vec3 tint = displayToLinear(colour.rgb);
    if (colour.a >= 0.0) return tint;
    float layer = -colour.a - 1.0;
    int i = int(layer + 0.5);
    vec4 look = uSurface[2 * i];
    vec4 ground = uSurface[2 * i + 1];
    vec3 a = abs(n);
    vec2 uv = a.x >= a.y && a.x >= a.z ? p.zy : (a.y >= a.z ? p.xz : p.xy);
    vec3 albedo = surfaceSample(layer, uv, look.a) * look.rgb;
    if (ground.x > 0.0) {
        vec3 fine = surfaceSample(layer, uv.yx + 0.37, look.a * 5.3) * look.rgb;
        vec3 coarse = surfaceSample(layer, uv + 0.71, look.a * 0.09) * look.rgb;
        albedo *= mix(vec3(1.0), fine, ground.x) * mix(vec3(1.0), coarse, ground.y);
    }
    return tint * albedo;
}
)";

// Overwrites the texture name it holds, so destroy() must come before a second call.
void WorldTextures::create(unsigned program) {
    const WorldTexturePixels& set = rendererSet();
    glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    int levels = 1;
    // Counts the halvings down to 1: a size of 256 has 9 levels. glTexStorage3D fixes that number
    // for good, and the mipmaps can be made only once level 0 is filled.
    for (int s = set.size; s > 1; s /= 2) ++levels;
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, set.size, set.size, set.layers);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, set.size, set.size, set.layers, GL_RGBA, GL_UNSIGNED_BYTE, set.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // The nearest mip level, not a blend of two: trilinear cost llvmpipe 4 ms a frame.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    bytes_ = 0;
    for (int l = 0, s = set.size; l < levels; ++l, s = std::max(1, s / 2)) {
        bytes_ += static_cast<uint64_t>(s) * static_cast<uint64_t>(s) * 4u * static_cast<uint64_t>(set.layers);
    }
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    anisotropy_ = 1;
    for (GLint e = 0; e < extensions; ++e) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(e)));
        if (name && std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0) {
            GLfloat most = 1;
            glGetFloatv(kMaxTextureMaxAnisotropy, &most);
            // clamp needs kMaxAnisotropy to be at least 1. While it is 1 the result is 1 and the
            // texture parameter stays at its default.
            anisotropy_ = std::clamp(most, 1.0f, kMaxAnisotropy);
            if (anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D_ARRAY, kTextureMaxAnisotropy, anisotropy_);
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0);

    float table[2 * kLayers * 4] = {};
    for (int i = 0; i < kLayers; ++i) {
        const auto& mean = set.meanLinear[static_cast<std::size_t>(i)];
        float* a = table + i * 8;
        // A mean of 0.25 gives 4, so a texel of 0.5 doubles the tint. A channel that is black
        // throughout keeps 1 instead of dividing by zero.
        for (int k = 0; k < 3; ++k) a[k] = mean[static_cast<std::size_t>(k)] > 0 ? 1.0f / mean[static_cast<std::size_t>(k)] : 1.0f;
        a[3] = 1.0f / kLooks[i].metres;
        a[4] = kLooks[i].detail;
        a[5] = kLooks[i].macro;
    }
    // glUniform calls act on the program in use, so this must precede them.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uAlbedo"), kAlbedoUnit);
    glUniform4fv(glGetUniformLocation(program, "uSurface"), 2 * kLayers, table);
}

// The sampler's unit stays stored in the program, so only the texture is bound again; unit 0 is
// left active for other drawing code.
void WorldTextures::bind() const {
    glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glActiveTexture(GL_TEXTURE0);
}

void WorldTextures::destroy() {
    // Zeroing the name lets this run twice, or before create(), without harm.
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    bytes_ = 0;
}

}  // namespace front
