// Compiles a vertex and a fragment stage and links them into one GL program, which needs a current
// context throughout. A step that fails deletes the objects made so far, puts the driver's message
// in the caller's log and yields 0.
#define GL_GLEXT_PROTOTYPES 1
#include "front/gl_program.h"

#include <GL/glcorearb.h>

#include <vector>

namespace front {

namespace {

GLuint compile(GLenum kind, GlDialect dialect, std::string_view what, std::initializer_list<const char*> parts,
               std::string* log) {
    // The prelude goes in first because GLSL wants #version ahead of everything else.
    std::vector<const char*> sources{glShaderPrelude(dialect)};
    sources.insert(sources.end(), parts.begin(), parts.end());
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (log) *log = std::string(what) + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned linkProgram(GlDialect dialect, std::string_view what, std::initializer_list<const char*> vertexParts,
                     std::initializer_list<const char*> fragmentParts, std::string* log) {
    const GLuint vs = compile(GL_VERTEX_SHADER, dialect, what, vertexParts, log);
    // Skipped after a vertex failure, so the log keeps the vertex stage's message.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, dialect, what, fragmentParts, log) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them together with the program, also when
    // linking failed.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        char buf[1024] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (log) *log = std::string(what) + "shader link: " + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace front
