#pragma once
// The gun shop of "GunSelection": one of five guns at a time with its information panel,
// the coin balance, and buying the four paid guns with coins. Ownership and the balance
// live in the preference store; the viewed gun lives in the class-wide Counter, so leaving
// and re-entering the shop in the same run shows the same gun.

#include <cstdint>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class GunSelection : public Component {
public:
    // The gun being viewed, 1 to 5; changed only by the five gun buttons.
    static inline int32_t Counter = 1;
    // The shop created last; outlives its scene as an empty handle.
    static inline Ref<GunSelection> instance;
    static GunSelection* Instance() { return instance.get(); }
    // Whether gun n (1 to 5) of this shop is owned; false for any other n.
    static bool owns(int32_t n);

    Ref<GameObject> g1, g2, g3, g4, g5;                 // large displays
    Ref<GameObject> info1, info2, info3, info4, info5;  // information panels
    Ref<GameObject> g2Hovar, g3Hovar, g4Hovar, g5Hovar;  // thumbnail while owned
    Ref<GameObject> g2btn, g3btn, g4btn, g5btn;          // thumbnail while not owned
    Ref<GameObject> g2rate, g3rate, g4rate, g5rate;      // price tags, while not owned
    // The highlight around gun n's button, shown while gun n is viewed.
    Ref<GameObject> frame1, frame2, frame3, frame4, frame5;
    Ref<GameObject> playbtn;  // shown while the viewed gun is owned
    Ref<GameObject> unlockd;  // owned badge
    Ref<GameObject> locked;   // not-owned badge
    Ref<GameObject> buy;      // shown while the viewed gun is not owned
    Ref<GameObject> NoBalancePnel;
    Ref<GameObject> Back2;
    Ref<Text> TotalCoins;
    const AudioClip* click = nullptr;

    void Awake() override;
    void Update() override;

    void pistol();
    void shotgun();
    void mpgun();
    void akgun();
    void mgun();
    void btn_buy();
    void play();
    void back();
    void back2();

    static void reflect(TypeBuilder<GunSelection>& t);

private:
    // Applies the view of gun n (1 to 5); any other value changes nothing.
    void view(int32_t n);
    void select(int32_t n);
    void playClick() const;

    Ref<GameObject> ausioSource;  // the "Click" object, looked up every frame
    int32_t Total = 0;            // the balance read this frame
};
