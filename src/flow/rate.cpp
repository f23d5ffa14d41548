/*
 * Opens one of two fixed store pages, each looked up by its link constant when the button's method
 * runs.
 */
#include "flow/rate.h"

#include "flow/links.h"
#include "platform/app.h"

void Rate::RateSiblingGameOne() { Application::OpenURL(Application::link(links::kSiblingGameOne)); }

void Rate::RateSiblingGameTwo() { Application::OpenURL(Application::link(links::kSiblingGameTwo)); }

void Rate::reflect(TypeBuilder<Rate>& t) {
    t.op("RateSiblingGameOne", &Rate::RateSiblingGameOne);
    t.op("RateSiblingGameTwo", &Rate::RateSiblingGameTwo);
}
