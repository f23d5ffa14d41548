/*
 * Exposes the clip pointer to reflection under the name "sound".
 */
#include "flow/audioplay.h"

void Audioplay::reflect(TypeBuilder<Audioplay>& t) { t.field("sound", &Audioplay::sound); }
