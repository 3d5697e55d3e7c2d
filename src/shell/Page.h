#pragma once
// The page manager. Every screen is a page: a subtree of the scene, present from the start, shown by
// activating its root and hidden by deactivating it. The registry keeps the pages in registration order;
// SetPage switches by name and tells each page's controller (a PageAction) when its page starts and stops.

#include "platform/Node.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

// Base of the page controllers. The manager talks to them only through these two operations.
class PageAction : public eng::Component {
public:
    // The page has just been activated (its root is active).
    virtual void PageStart() {}
    // The page is about to be deactivated (its root is still active).
    virtual void PageStop() {}
    // PageStop now, PageStart at the end of the frame, the root staying active throughout.
    void DoReload();

protected:
    // The back key was let go this frame (Android's back button, Escape on the desktop; never in the web
    // player, where Escape belongs to the browser), after a press that nothing used before: not the
    // release of a press that closed the page before or opened this one.
    bool BackPressed() const;
};

struct PageDesc {
    std::string mName;
    eng::NodeRef mRoot;
    eng::Ref<PageAction> mPageAction;  // empty when the page has no controller
};

class Page : public eng::Component {
public:
    std::string Name;
    eng::NodeRef ActionObject;  // the node carrying the page's controller; may be empty

    static inline std::vector<PageDesc> mPageDesc;

    // A new registry from aPages (nodes without a Page component are skipped), then every page hidden
    // without telling its controller.
    static void Init(const std::vector<eng::Node*>& aPages);
    // Shows the pages named aName and hides all others, in one pass in registry order; true when some page
    // has that name.
    static bool SetPage(const std::string& aName);
    // Restarts every shown page's controller through DoReload.
    static void ReloadActualPage();
    // The name of the first registered page that is shown, or "" when none is.
    static std::string GetShownName();

    // Makes the type known to scene files as "Page" (fields Name and ActionObject).
    static void Register();

private:
    static void DeactivateAllPages();
};
