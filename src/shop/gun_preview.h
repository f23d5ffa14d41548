#pragma once
// Gunselection, the gun preview: a carousel over four gun displays with a buy panel and no
// purchase logic. The previous and next controls hide at the first and the last gun.

#include <cstdint>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class Gunselection : public Component {
public:
    // The gun shown, 0 to 3; back to 0 whenever the screen opens.
    static inline int32_t i = 0;

    Ref<GameObject> Gun1, Gun2, Gun3, Gun4;
    Ref<GameObject> btn_n;  // next
    Ref<GameObject> btn_p;  // previous
    Ref<GameObject> Buypannel;
    // The buy control, shown only while the viewed gun is not owned, and the note shown in
    // its place while it is; the four guns are the gun shop's first four.
    Ref<GameObject> btn_buy;
    Ref<GameObject> ownedNote;

    void Awake() override;
    void Update() override;

    void Next();
    void Previous();
    void Buy();
    void buyback();
    void btnbackmain();
    void btnlvlselection();

    static void reflect(TypeBuilder<Gunselection>& t);

private:
    bool viewedOwned() const;
};
