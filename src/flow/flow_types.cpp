/*
 * Registers the flow components with the type registry, pairing each type's name with the reflect
 * function that describes its fields and operations.
 */
#include "flow/flow_types.h"

#include "flow/audio_play.h"
#include "flow/audioplay.h"
#include "flow/key_row.h"
#include "flow/keys_page.h"
#include "flow/loading_bar.h"
#include "flow/loading_handler.h"
#include "flow/loading_menu.h"
#include "flow/loading_script.h"
#include "flow/menu.h"
#include "flow/option_row.h"
#include "flow/options_page.h"
#include "flow/popup.h"
#include "flow/rate.h"
#include "flow/togle_music.h"
#include "flow/toglescens.h"
#include "platform/reflect.h"

// The name strings match the class spelling exactly, odd capitals included. The reflect functions
// are passed along, not called here. A new flow component needs both its header above and a line
// here to be registered by this function.
void registerFlowTypes(TypeRegistry& registry) {
    registry.add<loadingscript>("loadingscript", &loadingscript::reflect);
    registry.add<loadingMenu>("loadingMenu", &loadingMenu::reflect);
    registry.add<LoadingHandler>("LoadingHandler", &LoadingHandler::reflect);
    registry.add<LoadingBar>("LoadingBar", &LoadingBar::reflect);
    registry.add<Menu>("Menu", &Menu::reflect);
    registry.add<Popup>("Popup", &Popup::reflect);
    registry.add<TogleMusic>("TogleMusic", &TogleMusic::reflect);
    registry.add<Toglescens>("Toglescens", &Toglescens::reflect);
    registry.add<Rate>("Rate", &Rate::reflect);
    // This name and the next differ only in the case of one letter but stand for unrelated types,
    // so names must be compared with case.
    registry.add<AudioPlay>("AudioPlay", &AudioPlay::reflect);
    registry.add<Audioplay>("Audioplay", &Audioplay::reflect);
    registry.add<OptionRow>("OptionRow", &OptionRow::reflect);
    registry.add<OptionsPage>("OptionsPage", &OptionsPage::reflect);
    registry.add<KeyRow>("KeyRow", &KeyRow::reflect);
    registry.add<KeysPage>("KeysPage", &KeysPage::reflect);
}
