import QtQuick
import Brimvale.UI

// Text in the interface's look. Always plain text, so a file name or a tool's output is
// never read as markup. The size is the application font's (13) unless set. A screen
// reader reads it as it is shown, and not at all while it is hidden.
Text {
    textFormat: Text.PlainText
    color: DS.darkText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible
}
