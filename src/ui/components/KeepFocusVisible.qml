import QtQuick

// Scrolls its Flickable so that the item with the keyboard focus, when it lies inside it,
// is shown whole: Tab can reach a control below the fold without the pointer.
Item {
    id: follower

    required property Flickable flickable
    readonly property Item focusItem: flickable.Window.activeFocusItem
    property real margin: 12

    function reveal() {
        const item = follower.focusItem;
        if (!item || !follower.flickable.contentItem)
            return;
        let ancestor = item.parent;
        while (ancestor && ancestor !== follower.flickable.contentItem)
            ancestor = ancestor.parent;
        if (!ancestor)
            return;
        const top = item.mapToItem(follower.flickable.contentItem, 0, 0).y - follower.margin;
        const bottom = top + item.height + 2 * follower.margin;
        const view = follower.flickable;
        const minY = view.originY;
        const maxY = Math.max(minY, view.originY + view.contentHeight - view.height);
        if (top < view.contentY)
            view.contentY = Math.max(minY, top);
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(maxY, bottom - view.height);
    }

    onFocusItemChanged: reveal()
}
