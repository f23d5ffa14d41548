// The shop's weapon pictures: each model posed at the origin, seen from a fixed direction
// through an orthographic view fitted to its parts, drawn multisampled into a texture with a
// clear background and mipmapped, so a small tile shows it as smoothly as a large one.

#define GL_GLEXT_PROTOTYPES 1
#include "front/gun_pictures.h"

#include <GL/glcorearb.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "front/gl_state.h"
#include "front/msaa_target.h"
#include "platform/log.h"

namespace front {
namespace {

// From the weapon's right side, a little ahead of it and above: the barrel points right and
// the top and the muzzle end show.
constexpr glm::vec3 kViewFrom{1.0f, 0.42f, 0.5f};
// Towards which the light shines: from above the viewer, onto the side and the top.
constexpr Vector3 kLight{-1.0f, -0.9f, 0.25f};
constexpr int kPictureHeight = 256;  // pixels, for the proportions of the picture
constexpr int kMaxPictureSide = 1024;
constexpr float kMargin = 0.04f;  // of the picture's larger side, on every edge
constexpr int kSamples = 4;

// Corners of the box round a part's primitive (platform/render.h's sizes), in the weapon's space.
template <class Fn>
void forEachCorner(const ViewModelPart& part, Fn&& fn) {
    glm::vec3 half(0.5f);
    if (part.mesh == PrimitiveMesh::Cylinder || part.mesh == PrimitiveMesh::Capsule) half.y = 1;
    const glm::quat q(part.rotation.w, part.rotation.x, part.rotation.y, part.rotation.z);
    const glm::vec3 at(part.position.x, part.position.y, part.position.z);
    const glm::vec3 scale(part.scale.x, part.scale.y, part.scale.z);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        fn(at + q * (c * scale));
    }
}

}  // namespace

std::string_view modelSpriteName(std::string_view sprite) {
    if (sprite.size() <= kModelSpritePrefix.size() || sprite.substr(0, kModelSpritePrefix.size()) != kModelSpritePrefix) {
        return {};
    }
    return sprite.substr(kModelSpritePrefix.size());
}

GunPictures::~GunPictures() { clear(); }

void GunPictures::clear() {
    for (GunPicture& p : pictures_) {
        if (p.texture) {
            GLuint id = p.texture;
            glDeleteTextures(1, &id);
        }
        p = {};
    }
    for (bool& t : tried_) t = false;
}

int GunPictures::rendered() const {
    int n = 0;
    for (const GunPicture& p : pictures_) n += p.texture != 0;
    return n;
}

const GunPicture* GunPictures::find(std::string_view sprite) {
    const std::string_view name = modelSpriteName(sprite);
    if (name.empty()) return nullptr;
    const ViewModelShape shape = viewModelShapeNamed(name);
    if (shape == ViewModelShape::None) {
        if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
            unknown_.emplace_back(name);
            std::string known;
            for (const ViewModelShapeName& n : kViewModelShapeNames) known += (known.empty() ? "" : ", ") + std::string(n.name);
            Debug::LogWarning("renderer: sprite \"" + std::string(sprite) + "\" names no weapon model (" + known +
                              "); drawn as its shape");
        }
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(shape);
    if (!tried_[i]) {
        tried_[i] = true;
        if (!render(shape, pictures_[i])) pictures_[i] = {};
    }
    return pictures_[i].texture ? &pictures_[i] : nullptr;
}

bool GunPictures::render(ViewModelShape shape, GunPicture& out) {
    if (!draw_) return false;
    buildWeaponModel(shape, model_);
    if (model_.parts.empty()) return false;

    // The view: looking at the origin from kViewFrom, fitted to the parts' corners.
    const glm::vec3 from = glm::normalize(kViewFrom) * 5.0f;
    const glm::mat4 view = glm::lookAtLH(from, glm::vec3(0), glm::vec3(0, 1, 0));
    glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (const ViewModelPart& part : model_.parts) {
        forEachCorner(part, [&](glm::vec3 c) {
            const glm::vec3 v = glm::vec3(view * glm::vec4(c, 1));
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        });
    }
    const float margin = kMargin * std::max(hi.x - lo.x, hi.y - lo.y);
    lo -= glm::vec3(margin, margin, 0.1f);
    hi += glm::vec3(margin, margin, 0.1f);
    const float aspect = (hi.x - lo.x) / (hi.y - lo.y);
    int w = static_cast<int>(std::lround(kPictureHeight * aspect)), h = kPictureHeight;
    if (w > kMaxPictureSide) {
        w = kMaxPictureSide;
        h = std::max(1, static_cast<int>(std::lround(kMaxPictureSide / aspect)));
    }
    w = std::clamp(w, 1, kMaxPictureSide);
    const glm::mat4 proj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
    const glm::mat4 viewProj = proj * view;

    // What was bound before: this may run in the middle of a frame.
    GLint previousFbo = 0, previousViewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST),
                    depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);

    const GLsizei samples = std::min(kSamples, multisampleLimit());
    GLuint rbo[2] = {}, fbo[2] = {}, tex = 0;
    glGenRenderbuffers(2, rbo);
    glGenFramebuffers(2, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);

    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    const bool completeMs = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && completeMs) {
        glViewport(0, 0, w, h);
        useOpaqueDepthState();
        // Clear in the guns' own grey: the edges' blend with the background carries no dark or
        // light fringe.
        glClearColor(0.2f, 0.2f, 0.22f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_(model_, glm::value_ptr(viewProj), kLight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, tex);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    (blend ? glEnable : glDisable)(GL_BLEND);
    (scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
    (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
    (cull ? glEnable : glDisable)(GL_CULL_FACE);
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(2, rbo);
    if (!complete || !completeMs) {
        glDeleteTextures(1, &tex);
        return false;
    }
    out = {tex, w, h};
    return true;
}

void GunPictures::draw(ImDrawList* dl, const GunPicture& picture, float loX, float loY, float hiX, float hiY,
                       uint32_t color) const {
    const float boxW = hiX - loX, boxH = hiY - loY;
    if (boxW <= 0 || boxH <= 0 || picture.height <= 0) return;
    const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    const float w = std::min(boxW, boxH * aspect), h = w / aspect;
    const ImVec2 a(loX + (boxW - w) / 2, loY + (boxH - h) / 2);
    // The texture's first row is the picture's bottom.
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture.texture)), a, ImVec2(a.x + w, a.y + h),
                 ImVec2(0, 1), ImVec2(1, 0), color);
}

}  // namespace front
