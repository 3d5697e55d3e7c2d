/*
 * Builds and edits scene nodes through static helpers that keep no state of their own. A new node
 * comes from the scene of the parent's engine, or of the running engine when no parent is given;
 * null tells the caller that there was no engine or nothing to copy. With a parent, the creating
 * helpers pass the node on to PlaceUnder. The helpers for labels, buttons and images look up the
 * component first and do nothing when it is absent.
 */
#include "shell/MyTools.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <cstdio>

using eng::Node;

namespace {

// The engine a node lives in, or the running one for a node not given.
eng::Engine* EngineOf(Node* aNode) {
    return aNode != nullptr ? &aNode->GetScene().GetEngine() : eng::Engine::Current();
}

} // namespace

void MyTools::PlaceUnder(Node* aNode, Node* aParent) {
    // The parent is set before the local values, so the node ends at zero position and unit scale
    // whatever SetParent does to them. Neither pointer is checked here; the callers test the
    // parent for null first.
    aNode->SetParent(aParent);
    aNode->SetLocalPosition({0.0f, 0.0f, 0.0f});
    aNode->SetLocalRotation(0.0f);
    aNode->SetLocalScale({1.0f, 1.0f, 1.0f});
    aNode->SetLayer(aParent->GetLayer());
}

Node* MyTools::AddChild(Node* aParent, const std::string& aName) {
    eng::Engine* engine = EngineOf(aParent);
    if (engine == nullptr) {
        return nullptr;
    }
    Node* node = engine->GetScene().CreateNode();
    if (aParent == nullptr) {
        return node;
    }
    PlaceUnder(node, aParent);
    if (!aName.empty()) {
        node->SetName(aName);
    }
    return node;
}

Node* MyTools::AddChild(Node* aParent, const eng::Template& aPrefab) {
    eng::Engine* engine = EngineOf(aParent);
    if (engine == nullptr) {
        return nullptr;
    }
    Node* copy = engine->GetScene().Instantiate(aPrefab);
    if (copy == nullptr || aParent == nullptr) {
        return copy;
    }
    PlaceUnder(copy, aParent);
    return copy;
}

Node* MyTools::AddChildPrefab(Node* aParent, const std::string& aPrefabName) {
    eng::Engine* engine = EngineOf(aParent);
    if (engine == nullptr) {
        return nullptr;
    }
    auto prefab = engine->GetResources().LoadTemplate(aPrefabName);
    if (prefab == nullptr) {
        return nullptr;
    }
    return AddChild(aParent, *prefab);
}

Node* MyTools::InstantiatePrefab(Node* aRoot, const std::string& aPrefab) {
    return AddChildPrefab(aRoot, aPrefab);
}

Node* MyTools::FindObjectReq(Node* aObject, const std::string& aName) {
    if (aObject == nullptr) {
        return nullptr;
    }
    if (aObject->GetName() == aName) {
        return aObject;
    }
    // Each child's whole subtree is searched before the next sibling, so a deep match under child
    // 0 wins over child 1 itself.
    for (int i = 0; i < aObject->GetChildCount(); ++i) {
        if (Node* found = FindObjectReq(aObject->GetChild(i), aName)) {
            return found;
        }
    }
    return nullptr;
}

void MyTools::SetLabel(Node* aLabelObj, const std::string& aStr) {
    if (aLabelObj == nullptr) {
        return;
    }
    if (auto* label = aLabelObj->GetComponent<eng::Text>()) {
        label->text = aStr;
    }
}

int32_t MyTools::GetLabelWidth(Node* aLabelObj) {
    if (aLabelObj == nullptr) {
        return 0;
    }
    auto* label = aLabelObj->GetComponent<eng::Text>();
    if (label == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(label->GetPreferredWidth());
}

void MyTools::SetButtonOnOff(Node* aButtonObjj, bool aOnOff) {
    if (aButtonObjj == nullptr) {
        return;
    }
    if (auto* button = aButtonObjj->GetComponent<eng::Button>()) {
        button->interactable = aOnOff;
    }
}

void MyTools::DestroyChildren(Node* aParent) {
    if (aParent == nullptr) {
        return;
    }
    // Counting down keeps the remaining indices valid whether or not a destroyed child leaves the
    // list at once.
    for (int i = aParent->GetChildCount() - 1; i >= 0; --i) {
        aParent->GetChild(i)->Destroy();
    }
}

void MyTools::SetSprite(Node* aNode, const std::shared_ptr<eng::Sprite>& aSprite) {
    if (aNode == nullptr) {
        return;
    }
    if (auto* image = aNode->GetComponent<eng::Image>()) {
        image->sprite = aSprite;
    }
}

void MyTools::SetLocalX(Node* aNode, float aX) {
    if (aNode == nullptr) {
        return;
    }
    eng::Vec3 p = aNode->GetLocalPosition();
    p.x = aX;
    aNode->SetLocalPosition(p);
}

std::string MyTools::FormatTime(int aSeconds) {
    char text[48];
    // Hours are not wrapped at a day or at 99: 90061 s gives 25:01:01 and 360000 s gives
    // 100:00:00. The 48 characters hold three int fields at their longest, with colons and
    // terminator.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", aSeconds / 3600, (aSeconds / 60) % 60, aSeconds % 60);
    return text;
}
