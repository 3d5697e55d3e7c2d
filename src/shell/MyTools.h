#pragma once
// Scene helpers the pages build their screens with: children with a clean placement, template copies,
// search by name, text labels and buttons, clearing a node's children.

#include "platform/Node.h"
#include "platform/Scene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {
struct Sprite;
}

class MyTools {
public:
    MyTools() = delete;

    // A new empty node. Without a parent it stays at the top level with its default name; with one it gets
    // the clean placement below it and the name aName (when not empty).
    static eng::Node* AddChild(eng::Node* aParent, const std::string& aName);
    // A copy of the template, placed cleanly below aParent when there is one; null when copying fails.
    static eng::Node* AddChild(eng::Node* aParent, const eng::Template& aPrefab);
    // AddChild with the template at resource path aPrefabName; null when there is none.
    static eng::Node* AddChildPrefab(eng::Node* aParent, const std::string& aPrefabName);
    static eng::Node* InstantiatePrefab(eng::Node* aRoot, const std::string& aPrefab);

    // The first node named aName in a pre-order search from aObject (aObject itself first), inactive nodes
    // included; null when there is none.
    static eng::Node* FindObjectReq(eng::Node* aObject, const std::string& aName);

    // Sets the text of the node's label; a node without one is left alone.
    static void SetLabel(eng::Node* aLabelObj, const std::string& aStr);
    // Seconds as the clock shows them: "hh:mm:ss" with at least two digits each (3725 s reads 01:02:05).
    static std::string FormatTime(int aSeconds);
    // The preferred width of the node's label in whole layout units (fraction dropped); 0 without a label.
    static int32_t GetLabelWidth(eng::Node* aLabelObj);
    // Switches the node's button on or off; a node without one is left alone.
    static void SetButtonOnOff(eng::Node* aButtonObjj, bool aOnOff);
    // Destroys every child (last first). The children go at the end of the update step.
    static void DestroyChildren(eng::Node* aParent);
    // Shows aSprite in the node's image; a node without one is left alone.
    static void SetSprite(eng::Node* aNode, const std::shared_ptr<eng::Sprite>& aSprite);
    // Moves the node to local x = aX, keeping its y and z; nothing for a null node.
    static void SetLocalX(eng::Node* aNode, float aX);

private:
    // Parent, zero position, no rotation, unit scale, the parent's layer.
    static void PlaceUnder(eng::Node* aNode, eng::Node* aParent);
};
