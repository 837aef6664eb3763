/*
 * Offers an icon's pixels as an image or a pixmap.
 */
#pragma once

#include <QImage>
#include <QPixmap>

#include "platform/base/dialog_template.h"

QImage IconImageOf(const IconImage& icon);
QPixmap IconPixmap(const IconImage& icon);
