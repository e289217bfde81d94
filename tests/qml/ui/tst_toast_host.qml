import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 500

    ToastHost {
        id: host
    }

    TestCase {
        name: "ToastHost"
        when: windowShown

        function init() {
            Toasts.displayTime = 60000;
        }

        function cleanup() {
            Toasts.clear();
            tryCompare(host, "visible", false);
        }

        function test_failureWithoutMessageShowsAnEmptyBox() {
            Toasts.showToastFail(undefined);
            tryCompare(host, "opened", true);
            const box = host.contentItem;
            const message = findChild(box, "toastMessage");
            compare(message.text, "");
            compare(box.color, Qt.color("#F06263"));
            // Only the inner margins: 30 at the sides, 16 above and below.
            compare(box.width, 60);
            compare(box.height, message.implicitHeight + 32);
        }

        function test_successNearTheBottom() {
            Toasts.showToastSuccess("با موفقیت ذخیره شد");
            tryCompare(host, "opened", true);
            const box = host.contentItem;
            compare(box.color, Qt.color("#1157FA"));
            compare(findChild(box, "toastMessage").text, "با موفقیت ذخیره شد");
            const top = box.mapToItem(root, 0, 0);
            verify(top.y > root.height / 2);
            verify(top.y + box.height < root.height);
            fuzzyCompare(top.x + box.width / 2, root.width / 2, 1);
        }

        function test_twoInARowAreBothSeen() {
            Toasts.showToastSuccess("اول");
            Toasts.showToastFail("دوم");
            tryCompare(host, "opened", true);
            const message = findChild(host.contentItem, "toastMessage");
            compare(message.text, "اول");
            Toasts.dismiss();
            tryCompare(message, "text", "دوم");
            tryCompare(host, "opened", true);
            compare(host.contentItem.color, Qt.color("#F06263"));
        }

        function test_longMessageWraps() {
            Toasts.showToastFail("این یک پیام طولانی است که نباید از پنجره بیرون بزند و باید در چند خط نمایش داده شود تا کاربر همه آن را ببیند");
            tryCompare(host, "opened", true);
            const box = host.contentItem;
            verify(box.width <= root.width - 48);
            const message = findChild(box, "toastMessage");
            verify(message.lineCount > 1);
            verify(message.x + message.width <= box.width - 30 + 0.5);
        }
    }
}
