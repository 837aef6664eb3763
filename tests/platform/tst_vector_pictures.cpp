// The SVG written by the vector drawing context, read back by an XML reader: a well-formed
// document whose lines, rectangles and texts lie where the window would paint them, lines of
// one pen drawn on from each other joined into one path, and any text the window could show
// kept as it is.

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/base/gdi.h"
#include "platform/drawing/picture_dc.h"
#include "platform/files/text_file.h"
#include "resources/templates.h"

namespace {

struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QString Attribute(const char* key) const {
        return attributes.value(QLatin1String(key)).toString();
    }
};

// The drawing elements of an SVG document, in order, or an error.
QList<Element> ReadDrawing(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no se abre");
        return {};
    }
    QXmlStreamReader xml(&file);
    QList<Element> elements;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() == QLatin1String("svg")) continue;
        Element e{xml.name().toString(), xml.attributes(), {}};
        if (e.name == QLatin1String("text")) e.text = xml.readElementText();
        elements << e;
    }
    if (xml.hasError()) error = xml.errorString();
    return elements;
}

}  // namespace

class VectorPicturesTest : public QObject {
    Q_OBJECT

  private slots:
    void svgDrawing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("dibujo.svg"));
        TPen* red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        TPen* wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
        TBrush* grey = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        {
            PictureDC dc(PictureFormat::Svg, TSize{200, 100}, MAIN_DIALOG);
            QCOMPARE(dc.Open(path.toStdString()), int(IoCode::Ok));
            dc.SetViewportOrg(5, 10);
            dc.SelectBrush(grey);
            dc.Rectangle(10, 10, 50, 30);
            // One pen, each line on from the last: one path; the end pixel left out.
            dc.SelectPen(red);
            dc.MoveTo(0, 0);
            dc.LineTo(20, 0);
            dc.SelectPen(red);
            dc.LineTo(20, 20);
            dc.LineTo(20, 20);  // paints nothing
            dc.LineTo(60, 40);
            // Another pen, then a jump: two more paths.
            dc.SelectPen(wide);
            dc.LineTo(60, 60);
            dc.MoveTo(0, 70);
            dc.LineTo(0, 80);
            dc.SetTextAlign(TA_CENTER | TA_TOP);
            dc.TextOut(100, 50, "a<b & \"c\" > 'd' ñ\x01");
            QCOMPARE(dc.Close(), int(IoCode::Ok));
        }
        DeleteObject(red);
        DeleteObject(wide);
        DeleteObject(grey);

        QString error;
        const QList<Element> drawing = ReadDrawing(path, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList names;
        for (const Element& e : drawing) names << e.name;
        QCOMPARE(names, QStringList({"rect", "path", "path", "path", "rect", "text"}));

        // The outline's centre half a pixel inside, so that it covers the box's edge pixels.
        const Element& box = drawing[0];
        QCOMPARE(box.Attribute("x"), QStringLiteral("15.5"));
        QCOMPARE(box.Attribute("y"), QStringLiteral("20.5"));
        QCOMPARE(box.Attribute("width"), QStringLiteral("39"));
        QCOMPARE(box.Attribute("height"), QStringLiteral("19"));
        QCOMPARE(box.Attribute("fill"), QStringLiteral("#c0c0c0"));
        QCOMPARE(box.Attribute("stroke"), QStringLiteral("#000000"));

        // Through the pixels' centres; the last step of (20, 20) to (60, 40): one pixel along x.
        QCOMPARE(drawing[1].Attribute("d"),
                 QStringLiteral("M5.5 10.5L25.5 10.5 25.5 30.5 64.5 50"));
        QCOMPARE(drawing[1].Attribute("stroke"), QStringLiteral("#ff0000"));
        QCOMPARE(drawing[2].Attribute("d"), QStringLiteral("M65.5 50.5L65.5 69.5"));
        QCOMPARE(drawing[2].Attribute("stroke-width"), QStringLiteral("3"));
        QCOMPARE(drawing[3].Attribute("d"), QStringLiteral("M5.5 80.5L5.5 89.5"));

        // The text on its white box, centred on x; the control character is no XML text.
        const Element& text = drawing[5];
        QCOMPARE(text.text, QString::fromUtf8("a<b & \"c\" > 'd' ñ"));
        QCOMPARE(text.Attribute("text-anchor"), QStringLiteral("middle"));
        const Element& under = drawing[4];
        QCOMPARE(under.Attribute("fill"), QStringLiteral("#ffffff"));
        const double middle =
            under.Attribute("x").toDouble() + under.Attribute("width").toDouble() / 2;
        QVERIFY(qAbs(middle - 105) <= 0.5);
        QCOMPARE(text.Attribute("x").toDouble(), middle);
        QCOMPARE(under.Attribute("y"), QStringLiteral("60"));
        QVERIFY(text.Attribute("y").toInt() > 60 &&
                text.Attribute("y").toInt() < 60 + under.Attribute("height").toInt());
    }
};

QTEST_MAIN(VectorPicturesTest)
#include "tst_vector_pictures.moc"
