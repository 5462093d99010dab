import QtQuick
import Brimvale.UI

// A symbol by name, tinted, `size` logical pixels square. Unknown names show a fallback.
Image {
    id: symbol

    property string name
    property color color: DS.darkText
    property real size: 13
    // A gentle top-to-bottom gradient of the colour instead of a flat tint.
    property bool gradient: false

    readonly property int side: Math.max(1, Math.round(size))
    readonly property string colorHex: symbol.color.toString().slice(1)

    width: side
    height: side
    sourceSize.width: Math.ceil(side * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(side * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: name.length > 0 ? "image://symbol/" + encodeURIComponent(name) + "?color=" + colorHex + (gradient ? "&gradient=1" : "") : ""
}
