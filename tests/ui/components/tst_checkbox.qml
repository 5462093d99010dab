import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "CustomCheckbox"
    width: 300
    height: 100
    when: windowShown

    QtObject {
        id: store

        property bool value: false
    }

    Component {
        id: boundCheckbox

        CustomCheckbox {
            text: "Include"
            checked: store.value
            onToggled: value => store.value = value
        }
    }

    function make(properties) {
        const box = createTemporaryObject(boundCheckbox, testCase, properties || {});
        waitForRendering(box);
        return box;
    }

    function init() {
        Motion.enabled = false;
        store.value = false;
    }

    function test_clickFlipsTheBoundValue() {
        const box = make();
        const button = findChild(box, "checkboxBox");
        const mark = findChild(box, "checkmark");
        compare(button.width, 20);
        compare(button.height, 20);
        compare(mark.opacity, 0);
        mouseClick(button);
        compare(store.value, true);
        compare(box.checked, true);
        compare(mark.opacity, 1);
        compare(String(button.background.color), String(DS.accentBlue));
        mouseClick(button);
        compare(store.value, false);
        compare(mark.opacity, 0);
        compare(button.background.color.a, 0);
    }

    function test_labelIsNotPartOfTheButton() {
        const box = make();
        const label = findChild(box, "checkboxLabel");
        compare(label.x, 20 + 8);
        mouseClick(label);
        compare(store.value, false);
    }

    function test_disabledIgnoresClicks() {
        const box = make({
            enabled: false
        });
        mouseClick(findChild(box, "checkboxBox"));
        compare(store.value, false);
    }

    function test_unboundCheckboxOnlyReports() {
        const box = make();
        const spy = createTemporaryObject(spyComponent, testCase, {
            target: box
        });
        store.value = true;
        mouseClick(findChild(box, "checkboxBox"));
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], false);
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "toggled"
        }
    }
}
