// Sets each switch outright, whatever the last pass left, and saves nothing for the caller to
// restore.
#define GL_GLEXT_PROTOTYPES 1
#include "front/gl_state.h"

#include <GL/glcorearb.h>

namespace front {

void useOpaqueDepthState() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace front
