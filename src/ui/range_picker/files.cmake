list(APPEND CORE_SOURCES ui/range_picker/jalali_range_picker.h ui/range_picker/jalali_range_picker.cpp)
list(APPEND CORE_QML ui/range_picker/JalaliRangePickerDialog.qml)
