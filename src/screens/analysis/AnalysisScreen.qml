import QtQuick
import Tavirel

// "/profile/analysis": per category, the topics the student has practised with the progress in
// each; a topic starts a practice run of its questions.
StudyTabsPage {
    objectName: "analysisScreen"
    title: "تحلیل و بررسی"
    tabView: Component {
        AnalysisTabView {}
    }
}
