import QtQuick
import Tavirel

// One category of the analysis screen: its practised topics; a topic starts a run of its questions.
StudyTabView {
    id: root

    model: tabModel
    emptyTitle: "آنالیزی یافت نشد!"
    emptyText: "برای تحلیل و آنالیز نیاز به تست های بیشتری هست"

    AnalysisTabModel {
        id: tabModel
        categoryId: root.category ? root.category.id : 0
    }

    delegate: AnalysisCard {
        required property var modelData
        topic: modelData
        percent: tabModel.percent(modelData.progress)
        onActivated: tabModel.openTopic(modelData.id)
    }
}
