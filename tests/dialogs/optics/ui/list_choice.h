#pragma once
// A choice in a drop-down list of a dialog, made as the user makes it: the list's activation reaches the
// dialog as its selection-change notification.
#include "platform/ui/controls.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace zefo::test {

inline void ChooseInList(QWidget* dialog, int id, int index)
{
    auto* box = FindControl<QComboBox>(dialog, id);
    ASSERT_NE(box, nullptr) << id;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace zefo::test
