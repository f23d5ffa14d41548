/*
 * Keeps one option's stored value, its slider and its caption in step. Start checks the key and
 * sets the slider's range; later changes come from the slider or the store in Update, or from
 * press. Each ends in show, which records the value in shown_, so the next Update can tell a new
 * change from one already displayed.
 */
#include "flow/option_row.h"

#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "platform/options.h"

namespace {

std::string valueText(const OptionInfo& o, float v) {
    char buf[32];
    switch (o.kind) {
        case OptionKind::Switch: return v >= 0.5f ? "On" : "Off";
        case OptionKind::Choice: {
            std::string name(Options::qualityName(static_cast<int>(std::lround(v))));
            if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
            return name;
        }
        case OptionKind::Slider: break;
    }
    // The range picks the format: a maximum of 1 or less reads as percent (0.8 gives 80%), a step
    // of 1 or more as a whole number, a finer step as a factor (1.5 gives x1.50).
    if (o.max <= 1) {
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v * 100)));
    } else if (o.step >= 1) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
    } else {
        std::snprintf(buf, sizeof buf, "x%.2f", static_cast<double>(v));
    }
    return buf;
}

}  // namespace

void OptionRow::Start() {
    Option o;
    if (!Options::fromKey(option, o)) {
        Debug::LogError("OptionRow on \"" + gameObject()->path() + "\": no option \"" + option + "\"");
        // known_ stays false here, so press does nothing even if a button still calls it.
        setEnabled(false);
        return;
    }
    known_ = true;
    if (slider) {
        slider->minValue = Options::info(o).min;
        slider->maxValue = Options::info(o).max;
    }
    show(Options::get(o));
}

void OptionRow::Update() {
    Option o;
    if (!known_ || !Options::fromKey(option, o)) return;
    // The finger moved the slider: that is the new value. Otherwise follow the store.
    if (slider && slider->value() != shown_) {
        show(Options::set(o, slider->value()));
    } else if (const float v = Options::get(o); v != shown_) {
        show(v);
    }
}

void OptionRow::press() {
    Option o;
    if (!known_ || !Options::fromKey(option, o)) return;
    const OptionInfo& info = Options::info(o);
    float v = Options::get(o) + info.step;
    // With a range of 0 to 2 and a step of 1, 2 becomes 3 and wraps to 0.
    if (v > info.max) v = info.min;
    show(Options::set(o, v));
}

void OptionRow::show(float v) {
    shown_ = v;
    if (slider) slider->setValue(v);
    Option o;
    if (value && Options::fromKey(option, o)) value->text = valueText(Options::info(o), v);
}

void OptionRow::reflect(TypeBuilder<OptionRow>& t) {
    t.field("option", &OptionRow::option);
    t.field("slider", &OptionRow::slider);
    t.field("value", &OptionRow::value);
    t.op("press", &OptionRow::press);
}
