#define GL_GLEXT_PROTOTYPES 1
#include "front/sky_dome.h"

#include <GL/glcorearb.h>

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace front {

namespace {

constexpr const char* kSkyVertex = R"(out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Mirrors skyColourAt in sky_table.cpp.
constexpr const char* kSkyFragment = R"(in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec2 uDisc;  // cosines of the disc's edge and of where it is full
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = mix(uHorizon, uZenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    float toSun = dot(dir, uToSun);
    float disc = smoothstep(uDisc.x, uDisc.y, toSun);
    float glow = 0.25 * pow(max(toSun, 0.0), 64.0);
    fragColor = vec4(mix(c, vec3(1.0), max(disc, glow)), 1.0);
}
)";

GLuint compileOne(GLenum kind, GlDialect dialect, const char* source, std::string* log) {
    const GLuint s = glCreateShader(kind);
    const char* parts[2] = {glShaderPrelude(dialect), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        *log = std::string("sky ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool SkyDome::create(GlDialect dialect, std::string* log) {
    const GLuint vs = compileOne(GL_VERTEX_SHADER, dialect, kSkyVertex, log);
    const GLuint fs = vs ? compileOne(GL_FRAGMENT_SHADER, dialect, kSkyFragment, log) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char buf[1024] = {};
        glGetProgramInfoLog(program_, sizeof buf, nullptr, buf);
        *log = std::string("sky shader link: ") + buf;
        release();
        return false;
    }
    invViewProj_ = glGetUniformLocation(program_, "uInvViewProj");
    horizon_ = glGetUniformLocation(program_, "uHorizon");
    zenith_ = glGetUniformLocation(program_, "uZenith");
    toSun_ = glGetUniformLocation(program_, "uToSun");
    disc_ = glGetUniformLocation(program_, "uDisc");
    glGenVertexArrays(1, &vao_);  // the core profile draws nothing without one
    return true;
}

void SkyDome::release() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

void SkyDome::draw(const glm::mat4& viewProj, Color horizon, const SkyLook& sky, Vector3 sunDirection) {
    if (!program_) return;
    const Vector3 toSun = -sunDirection.normalized();
    const float half = glm::radians(sky.sunDiscDegrees * 0.5f);
    glUseProgram(program_);
    glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
    glUniform3f(zenith_, sky.zenith.r, sky.zenith.g, sky.zenith.b);
    glUniform3f(toSun_, toSun.x, toSun.y, toSun.z);
    glUniform2f(disc_, std::cos(half), std::cos(half * 0.8f));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace front
