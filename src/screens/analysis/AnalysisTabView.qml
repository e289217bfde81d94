import QtQuick
import Tavirel

// One category of the analysis screen: its practised topics; a topic starts a run of its questions.
StudyTabView {
    id: root

    model: tabModel
    cellHeight: 96
    emptyTitle: "آنالیزی یافت نشد!"
    emptyText: "برای تحلیل و آنالیز نیاز به تست های بیشتری هست"

    AnalysisTabModel {
        id: tabModel
        categoryId: root.category ? root.category.id : 0
    }

    delegate: AnalysisCard {
        required property var item
        required property int index
        topic: item
        position: index
        percent: tabModel.percent(item.progress)
        onActivated: tabModel.openTopic(item.id)
    }
}
