/*
 * Holds the GLSL source of the two shader stages that draw UI quads. The vertex stage turns target
 * pixels into clip space and passes on three attributes; the fragment stage uses them to find how
 * much of a pixel is covered, and scales the colour's alpha by that. The first component of the
 * shape vector picks the method: 0 samples the atlas, 1 computes a rounded rectangle, and from 2
 * up it is an icon number plus 2, so 7 draws icon 5. The varyings of the two strings must agree in
 * name and type, or the program won't link.
 */
#pragma once
// The fragment shader of the UI: glyphs from the atlas, rounded rectangles,
// and the procedural icons, all with one pixel of anti-aliasing. Icon numbers
// follow Image::IconNames().

namespace tk::ui_shaders {

// Dividing by uTargetSize maps 0..size to 0..1, and the * 2.0 - 1.0 to clip space: on a target 800
// wide, x = 200 becomes -0.5. The y axis isn't flipped, so y = 0 lands at clip -1. aUv has two
// meanings: atlas coordinates for a glyph, but for the other kinds the offset from the shape's
// centre in pixels, which the distance functions need. aShape is passed flat because the kind is a
// selector and must not be blended between vertices; the value comes from one vertex of each
// triangle, so the vertices of a quad should carry the same one.
inline const char* VERTEX = R"(
layout(location = 0) in vec2 aPosition; // target pixels
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distances are negative inside a shape. In icon(), min joins parts, max(a, -b) cuts b out of a,
// subtracting a constant fattens and rounds a part, and abs(d) - w leaves an outline. Opacity is
// 0.5 - d with d in pixels: 1 at half a pixel inside, 0 at half a pixel outside. Icons are
// therefore evaluated at vUv / s and the distance multiplied by s again, where s is the smaller
// half size and must be above 0. A rectangle's radius is capped at that size: halves 40 by 10 with
// radius 15 use 10. The colour isn't premultiplied by alpha, so blending has to do it.
inline const char* FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape; // kind, half width, half height, radius
uniform sampler2D uAtlas;
out vec4 fragColor;

float dot2(vec2 v) { return dot(v, v); }
float box(vec2 p, vec2 half_) { vec2 d = abs(p) - half_; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                     vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    return sqrt(min(dot2(p - vec2(0.00, 1.00)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}

float note(vec2 q) {
    return min(length(q - vec2(-0.32, -0.52)) - 0.28,
               min(segment(q, vec2(-0.08, -0.52), vec2(-0.08, 0.72), 0.08), segment(q, vec2(-0.08, 0.72), vec2(0.48, 0.38), 0.1)));
}
float speaker(vec2 q) {
    return min(box(q - vec2(-0.62, 0), vec2(0.16, 0.24)), triangle(q, vec2(-0.62, 0), vec2(0.02, 0.6), vec2(0.02, -0.6)));
}

// Signed distance of icon `k` at q (the icon spans -1..1).
float icon(int k, vec2 q) {
    if (k == 0) return triangle(q, vec2(-0.5, -0.72), vec2(-0.5, 0.72), vec2(0.72, 0.0)) - 0.06;
    if (k == 1) return min(box(q - vec2(-0.34, 0), vec2(0.17, 0.7)), box(q - vec2(0.34, 0), vec2(0.17, 0.7))) - 0.04;
    if (k == 2) return min(segment(q, vec2(-0.6), vec2(0.6), 0.15), segment(q, vec2(-0.6, 0.6), vec2(0.6, -0.6), 0.15));
    if (k == 3) return min(segment(q, vec2(-0.65, 0.02), vec2(-0.2, -0.5), 0.14), segment(q, vec2(-0.2, -0.5), vec2(0.7, 0.55), 0.14));
    if (k == 4) return min(segment(q, vec2(-0.7, 0), vec2(0.7, 0), 0.15), segment(q, vec2(0, -0.7), vec2(0, 0.7), 0.15));
    if (k == 5) return star5(q + vec2(0, 0.06), 0.95, 0.45) - 0.04;
    if (k == 6) return heart(q * 0.62 + vec2(0, 0.5)) / 0.62;
    if (k == 7) { float r = length(q); return max(r - 0.88, -(abs(r - 0.62) - 0.06)); }
    if (k == 8) {
        float body = box(q - vec2(0, -0.38), vec2(0.62, 0.42)) - 0.08;
        float shackle = q.y > 0.3 ? abs(length(q - vec2(0, 0.3)) - 0.38) - 0.11
                                  : min(segment(q, vec2(-0.38, 0.0), vec2(-0.38, 0.3), 0.11), segment(q, vec2(0.38, 0.0), vec2(0.38, 0.3), 0.11));
        return max(min(body, shackle), -(length(q - vec2(0, -0.36)) - 0.12));
    }
    if (k == 9) {
        float r = length(q), a = atan(q.y, q.x);
        float tooth = clamp(cos(a * 8.0) * 2.5, -1.0, 1.0) * 0.11;
        return max((r - (0.76 + tooth)) * 0.8, -(r - 0.3));
    }
    if (k == 10) {
        float roof = triangle(q, vec2(-0.9, 0.05), vec2(0.9, 0.05), vec2(0, 0.88)) - 0.03;
        float body = box(q - vec2(0, -0.38), vec2(0.58, 0.46));
        return max(min(roof, body), -box(q - vec2(0, -0.58), vec2(0.16, 0.27)));
    }
    if (k == 11) return min(segment(q, vec2(-0.62, 0), vec2(0.66, 0), 0.14),
                            min(segment(q, vec2(-0.62, 0), vec2(-0.1, 0.52), 0.14), segment(q, vec2(-0.62, 0), vec2(-0.1, -0.52), 0.14)));
    if (k == 12) return note(q);
    if (k == 13) {
        float waves = min(abs(length(q - vec2(0.02, 0)) - 0.42), abs(length(q - vec2(0.02, 0)) - 0.74)) - 0.07;
        return min(speaker(q), max(waves, abs(q.y) - (q.x - 0.02) * 0.9));
    }
    if (k == 14) return min(box(q - vec2(-0.58, -0.48), vec2(0.2, 0.3)),
                            min(box(q - vec2(0, -0.1), vec2(0.2, 0.68)), box(q - vec2(0.58, -0.3), vec2(0.2, 0.48)))) - 0.04;
    if (k == 15) {
        float body = min(box(q - vec2(0, -0.35), vec2(0.66, 0.45)), box(q - vec2(0, 0.24), vec2(0.78, 0.14)));
        float bow = min(abs(length(q - vec2(-0.24, 0.6)) - 0.16) - 0.06, abs(length(q - vec2(0.24, 0.6)) - 0.16) - 0.06);
        return min(max(body, -box(q - vec2(0, 0), vec2(0.09, 1.0))), bow);
    }
    if (k == 16) return min(speaker(q), min(segment(q, vec2(0.28, -0.3), vec2(0.84, 0.3), 0.08), segment(q, vec2(0.28, 0.3), vec2(0.84, -0.3), 0.08)));
    if (k == 17) {
        // The note with a gap cut along a slash through it.
        float slash = abs(dot(q, vec2(0.7071, 0.7071)));
        return min(max(note(q), -(slash - 0.17)), slash - 0.07);
    }
    if (k == 18) {
        float basket = max(box(q - vec2(0.1, 0.12), vec2(0.6, 0.34)) - 0.04, dot(q - vec2(0.7, 0.46), vec2(0.92, -0.38)));
        float handle = min(segment(q, vec2(-0.88, 0.62), vec2(-0.6, 0.62), 0.08), segment(q, vec2(-0.6, 0.62), vec2(-0.46, -0.28), 0.08));
        float wheels = min(length(q - vec2(-0.28, -0.58)) - 0.14, length(q - vec2(0.45, -0.58)) - 0.14);
        return min(min(basket, handle), wheels);
    }
    if (k == 19) {
        float frame = abs(box(q, vec2(0.76, 0.52))) - 0.07;
        float flap = min(segment(q, vec2(-0.74, 0.5), vec2(0, -0.06), 0.07), segment(q, vec2(0, -0.06), vec2(0.74, 0.5), 0.07));
        return min(frame, flap);
    }
    if (k == 20) {
        // Twelve rays widening outwards from the centre, cut at the rim.
        float r = length(q), a = atan(q.y, q.x);
        const float sector = 6.2831853 / 12.0;
        float off = abs(mod(a + sector * 0.5, sector) - sector * 0.5);
        return max((off - sector * 0.25) * max(r, 0.05), r - 0.98);
    }
    return 1.0;
}

void main() {
    int kind = int(vShape.x + 0.5);
    float alpha;
    if (kind == 0) {
        alpha = texture(uAtlas, vUv).r;
    } else if (kind == 1) {
        float r = min(vShape.w, min(vShape.y, vShape.z));
        alpha = clamp(0.5 - (box(vUv, vShape.yz - r) - r), 0.0, 1.0);
    } else {
        float s = min(vShape.y, vShape.z);
        alpha = clamp(0.5 - icon(kind - 2, vUv / s) * s, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

} // namespace tk::ui_shaders
