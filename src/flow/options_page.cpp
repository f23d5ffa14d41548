/*
 * Passes the button's press on to the shared option store.
 */
#include "flow/options_page.h"

#include "platform/options.h"

void OptionsPage::resetAll() { Options::resetAll(); }

void OptionsPage::reflect(TypeBuilder<OptionsPage>& t) { t.op("resetAll", &OptionsPage::resetAll); }
