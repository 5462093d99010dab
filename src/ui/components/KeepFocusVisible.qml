import QtQuick

// Scrolls its Flickable so that the item with the keyboard focus, when it lies inside it,
// is shown whole: Tab can reach a control below the fold without the pointer. A screen
// passes it the keys its controls leave unused, so Page Up, Page Down, Home, End and the
// arrows scroll what lies below the last control into view too.
Item {
    id: follower

    required property Flickable flickable
    readonly property Item focusItem: flickable.Window.activeFocusItem
    property real margin: 12
    // One arrow press.
    property real lineStep: 40

    // Scrolls for a scrolling key without modifiers and takes it; leaves any other key.
    function scrollByKey(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier | Qt.ShiftModifier))
            return;
        const view = follower.flickable;
        const minY = view.originY;
        const maxY = Math.max(minY, view.originY + view.contentHeight - view.height);
        const page = Math.max(follower.lineStep, view.height - follower.lineStep);
        let target;
        switch (event.key) {
        case Qt.Key_PageDown:
            target = view.contentY + page;
            break;
        case Qt.Key_PageUp:
            target = view.contentY - page;
            break;
        case Qt.Key_Down:
            target = view.contentY + follower.lineStep;
            break;
        case Qt.Key_Up:
            target = view.contentY - follower.lineStep;
            break;
        case Qt.Key_Home:
            target = minY;
            break;
        case Qt.Key_End:
            target = maxY;
            break;
        default:
            return;
        }
        view.contentY = Math.max(minY, Math.min(maxY, target));
        event.accepted = true;
    }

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
