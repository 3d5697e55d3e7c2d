#pragma once
// The application's root component. It fixes the frame rate and orientation when it is created and, when
// it starts, brings every subsystem up in a fixed order and shows the main page. The scene hands it the
// nodes the rest of the game reaches without searching.

#include "platform/Node.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class Zelkor : public eng::Component {
public:
    static inline eng::Ref<Zelkor> mZelkor;  // the one root instance, set when it starts

    eng::NodeRef CameraRoot;             // parent of the fader's overlay
    eng::NodeRef mCanvasUUI;             // the user-interface canvas
    std::string mShadowMaterial;         // kept from the scene; nothing reads it
    std::vector<eng::NodeRef> Pages;     // page roots, in registration order

    void Awake() override;
    void Start() override;

    // Makes the type known to scene files as "Zelkor".
    static void Register();
};
