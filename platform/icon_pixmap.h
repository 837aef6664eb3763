/*
 * Declares the step from a dialog template's IconImage to a Qt pixmap.
 */
#pragma once

#include <QPixmap>

#include "platform/dialog_template.h"

QPixmap IconPixmap(const IconImage& icon);
