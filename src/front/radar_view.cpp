// The radar scope, drawn through Dear ImGui's draw lists with the rest of the canvas.
#include "front/radar_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/assets_db.h"
#include "platform/kit.h"
#include "platform/kit_npc.h"

namespace front {
namespace {

// A faction with no material of its own still shows as a threat.
constexpr Color kUnknownFaction{0.9f, 0.15f, 0.1f, 1};

ImU32 toIm(Color c, float alpha = 1) {
    auto u = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a * alpha));
}

Color factionColor(const GameObject& enemy, const engine::AssetsDb& assets) {
    const NPC* npc = enemy.GetComponent<NPC>();
    if (!npc) return kUnknownFaction;
    char name[24];
    std::snprintf(name, sizeof name, "faction%d", static_cast<int>(npc->factionNum));
    const Material* m = assets.material(name);
    return m ? m->color : kUnknownFaction;
}

struct Scope {
    ImVec2 centre;
    float radius;
};

Scope scopeOf(RadarBox box) {
    const float w = box.maxX - box.minX, h = box.maxY - box.minY;
    return {ImVec2((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2), std::max(0.0f, std::min(w, h) / 2)};
}

}  // namespace

void radarBlips(const Radar& radar, const engine::AssetsDb& assets, std::vector<RadarBlip>& out) {
    out.clear();
    if (!radar.enabled() || radar.range <= 0) return;
    const Transform* centre = radar.centerTransform();
    if (!centre) return;
    const Vector3 at = centre->position();
    // The heading on the ground plane: yaw 0 looks along +Z, 90 along +X.
    const Vector3 f = centre->forward();
    const float yaw = std::atan2(f.x, f.z);
    const float fx = std::sin(yaw), fz = std::cos(yaw);
    for (const Ref<GameObject>& ref : radar.blips()) {
        const GameObject* enemy = ref.get();
        // Killed since the radar gathered: it is inactive at once and loses its blip.
        if (!enemy || !enemy->activeInHierarchy()) continue;
        const Vector3 d = enemy->transform().position() - at;
        RadarBlip b;
        b.right = (d.x * fz - d.z * fx) / radar.range;
        b.ahead = (d.x * fx + d.z * fz) / radar.range;
        // The player may have moved on since the radar gathered; keep the dot on the scope.
        const float len = std::sqrt(b.right * b.right + b.ahead * b.ahead);
        if (len > 1) b.right /= len, b.ahead /= len;
        b.color = factionColor(*enemy, assets);
        out.push_back(b);
    }
}

RadarPoint radarPoint(RadarBox box, const RadarBlip& blip) {
    const Scope s = scopeOf(box);
    const float dot = std::max(2.0f, s.radius * 0.07f);
    const float reach = std::max(0.0f, s.radius - dot * 1.6f);
    return {s.centre.x + blip.right * reach, s.centre.y - blip.ahead * reach, dot};
}

void drawRadar(ImDrawList* dl, RadarBox box, const std::vector<RadarBlip>& blips) {
    const Scope s = scopeOf(box);
    if (s.radius < 4) return;
    const ImVec2 c = s.centre;
    const float r = s.radius;
    const float line = std::max(1.0f, r * 0.015f);
    const ImU32 mark = IM_COL32(150, 220, 170, 70);
    dl->AddCircleFilled(c, r, IM_COL32(8, 16, 12, 185), 48);
    dl->AddCircle(c, r * 0.5f, mark, 48, line);
    dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), mark, line);
    dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), mark, line);
    dl->AddCircle(c, r - line, IM_COL32(170, 230, 190, 200), 48, line * 2);

    for (const RadarBlip& b : blips) {
        const RadarPoint p = radarPoint(box, b);
        // A light ring around each dot: the dark faction's jacket reads on the dark scope too.
        dl->AddCircleFilled(ImVec2(p.x, p.y), p.dotRadius + line * 1.5f, IM_COL32(235, 235, 235, 220), 16);
        dl->AddCircleFilled(ImVec2(p.x, p.y), p.dotRadius, toIm(b.color), 16);
    }

    // The player, heading up.
    const float a = std::max(3.0f, r * 0.09f);
    dl->AddTriangleFilled(ImVec2(c.x, c.y - a * 1.3f), ImVec2(c.x + a * 0.8f, c.y + a * 0.8f),
                          ImVec2(c.x - a * 0.8f, c.y + a * 0.8f), IM_COL32(250, 250, 250, 240));
}

}  // namespace front
