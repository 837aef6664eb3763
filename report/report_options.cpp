/*
 * Turns the command line into a ReportOptions, or into a Spanish message saying why it is not
 * valid. ParseReportOptions walks the arguments through Args and hands the options to
 * Parser::Option, which takes their values from the same Args, so both advance one shared
 * position; other arguments collect in words. Checks that involve several options wait for Finish,
 * since options may come in any order, and Finish also settles which word is the output and which
 * are results files. Record lists are read and tested here too, and the help text is kept at the
 * end.
 */
#include "report/report_options.h"

#include <charconv>

#include "platform/drawing/picture_format.h"

namespace {

// «text», as the messages quote what the user wrote.
std::string Quoted(const std::string& text) { return "«" + text + "»"; }

// A lone "-" is not an option, so it can be given as the SALIDA that means standard output. "--"
// does count as one, which keeps TakeValue from taking it as a value.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// A whole number from 1 up, in digits only.
bool ParsePositive(std::string_view text, int& value) {
    // from_chars by itself would accept a leading minus sign, so the first character has to be a
    // digit.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over, as in "3x", a number too large for int and 0 all fail, while "007" is read
    // as 7. value may already have changed when the result is false.
    return ec == std::errc() && end == text.data() + text.size() && value >= 1;
}

// Whether a file name ends in suffix, in any case.
bool EndsWith(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = name[name.size() - suffix.size() + i];
        // Only the name is folded, so suffix must be passed in lower case: "DATOS.XLSX" matches
        // ".xlsx", but a suffix ".XLSX" would match nothing.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

const char* ModeOption(ReportMode mode) {
    switch (mode) {
        case ReportMode::Csv:
            return "--csv";
        case ReportMode::CsvSpanish:
            return "--csv-es";
        case ReportMode::Xlsx:
            return "--xlsx";
        case ReportMode::Chart:
            return "--grafico";
        case ReportMode::Pdf:
            return "--pdf";
        case ReportMode::Events:
            return "--eventos";
        default:
            return "";
    }
}

// The arguments in turn, with the value of an option written as "--option=value".
class Args {
  public:
    explicit Args(const std::vector<std::string>& args) : args_(args) {}
    bool AtEnd() const { return next_ >= args_.size(); }
    // The index is not checked here, so callers must have tested AtEnd first.
    std::string Take() { return args_[next_++]; }
    // The next argument, if there is one and it is not an option.
    bool TakeValue(std::string& value) {
        // On false neither value nor the position changes, and the refused argument is read next
        // as an option of its own: in "--csv --clave G datos.tbl", --csv gets no SALIDA and
        // --clave follows normally.
        if (AtEnd() || IsOption(args_[next_])) return false;
        value = Take();
        return true;
    }

  private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

struct Parser {
    Parser(ReportOptions& o, std::string& e) : options(o), error(e) {}
    ReportOptions& options;
    std::string& error;
    std::vector<std::string> words;  // the arguments that are no option's value
    int outputWord = -1;             // the word that --csv may have taken as its SALIDA
    bool editionGiven = false, recordsGiven = false;
    bool outputGiven = false;  // an output option has been given

    bool Fail(const std::string& message) {
        error = message;
        return false;
    }

    bool SetMode(ReportMode mode, const std::string& option) {
        if (outputGiven && options.mode != mode)
            return Fail(std::string("no caben juntas ") + ModeOption(options.mode) + " y " +
                        option + ": el informe tiene una sola salida");
        // The second would replace the first without a word.
        if (outputGiven)
            return Fail(option + " se ha dado dos veces: el informe tiene una sola salida");
        outputGiven = true;
        options.mode = mode;
        return true;
    }

    // The value of option: after "=" in the same argument, or the next argument.
    bool Value(Args& args, const std::string& option, const std::string* inline_,
               std::string& value) {
        // An inline value is taken as it stands, even when it is empty or begins with "-":
        // "--clave=-A" works where "--clave -A" fails, because TakeValue refuses what looks like
        // an option.
        if (inline_) {
            value = *inline_;
            return true;
        }
        if (args.TakeValue(value)) return true;
        return Fail("falta el argumento de " + option);
    }

    template <typename T>
    bool Choice(const std::string& option, const std::string& value,
                std::initializer_list<std::pair<const char*, T>> choices, T& target) {
        std::string names;
        for (const auto& [name, choice] : choices) {
            if (value == name) {
                target = choice;
                return true;
            }
            names += names.empty() ? name : std::string(", ") + name;
        }
        return Fail("valor no válido para " + option + ": " + Quoted(value) + " (" + names + ")");
    }

    // VALUE or VALUE:LIST, the list naming the records the value is for.
    template <typename T>
    bool RangedChoice(const std::string& option, const std::string& text,
                      std::initializer_list<std::pair<const char*, T>> choices,
                      std::vector<DrawingChoice<T>>& target) {
        DrawingChoice<T> choice;
        const std::size_t colon = text.find(':');
        // "pares:3-5" splits into the value "pares" and the list "3-5". Without a colon, substr
        // takes the whole text and ranges stays empty, which stands for every record. "pares:" is
        // refused, because ParseRecordList does not accept an empty list.
        if (!Choice<T>(option, text.substr(0, colon), choices, choice.value)) return false;
        if (colon != text.npos && !ParseRecordList(text.substr(colon + 1), choice.ranges))
            return Fail("valor no válido para " + option + ": " + Quoted(text) +
                        " (tras «:», números de registro desde 1 y tramos, como 1,3-5)");
        // Added to the earlier choices, not put in their place: after "--numeros pares --numeros
        // impares:2", ChoiceFor gives odd for record 2 and even for the others, as the last
        // matching entry holds.
        target.push_back(choice);
        return true;
    }

    bool Option(Args& args, const std::string& arg) {
        std::string option = arg;
        std::string inlineValue;
        const std::string* inline_ = nullptr;
        // Splits "--pdf=x.pdf" at the first "=", so any further "=" stays in the value. inline_
        // points at the local inlineValue and must not be kept beyond this call.
        if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != arg.npos) {
            option = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
            inline_ = &inlineValue;
        }
        std::string value;
        // Help and version set the mode without SetMode, so they are accepted even after an output
        // option; the caller stops reading as soon as it sees either mode.
        if (option == "--ayuda" || option == "-h") {
            options.mode = ReportMode::Help;
            return true;
        }
        if (option == "--version") {
            options.mode = ReportMode::Version;
            return true;
        }
        if (option == "--csv" || option == "--csv-es") {
            if (!SetMode(option == "--csv" ? ReportMode::Csv : ReportMode::CsvSpanish, option))
                return false;
            // With "=" there is no doubt about the output. outputWord stays -1, so Finish leaves
            // all the words as results files.
            if (inline_) {
                options.output = inlineValue;
            } else if (args.TakeValue(value)) {
                // The word after --csv may be the SALIDA or the first results file, which cannot
                // be told until the rest of the line is read. It keeps its place in words, and its
                // index is noted for Finish.
                outputWord = static_cast<int>(words.size());
                words.push_back(value);
            }
            return true;
        }
        if (option == "--grafico") {
            if (!SetMode(ReportMode::Chart, option) || !Value(args, option, inline_, value))
                return false;
            if (!ParsePositive(value, options.record))
                return Fail("valor no válido para --grafico: " + Quoted(value) +
                            " (el número de un registro, desde 1)");
            if (!args.TakeValue(options.output)) return Fail("falta la SALIDA de --grafico");
            PictureFormat format;
            if (!PictureFormatOf(options.output, format))
                return Fail("la SALIDA de --grafico ha de acabar en .png, .svg o .pdf: " +
                            Quoted(options.output));
            return true;
        }
        if (option == "--xlsx") {
            if (!SetMode(ReportMode::Xlsx, option) || !Value(args, option, inline_, options.output))
                return false;
            if (!EndsWith(options.output, ".xlsx"))
                return Fail("la SALIDA de --xlsx ha de acabar en .xlsx: " + Quoted(options.output));
            return true;
        }
        if (option == "--eventos") {
            if (!SetMode(ReportMode::Events, option) ||
                !Value(args, option, inline_, options.output))
                return false;
            if (!EndsWith(options.output, ".csv"))
                return Fail("la SALIDA de --eventos ha de acabar en .csv: " +
                            Quoted(options.output));
            return true;
        }
        if (option == "--clave") {
            // Kept apart from key because "--clave=" gives an empty key that still counts as
            // given.
            options.keyGiven = true;
            return Value(args, option, inline_, options.key);
        }
        if (option == "--pdf") {
            if (!SetMode(ReportMode::Pdf, option) || !Value(args, option, inline_, options.output))
                return false;
            PictureFormat format;
            // format is read only once PictureFormatOf has succeeded; with the two tests swapped
            // it would be read unset. The second test refuses the other picture formats.
            if (!PictureFormatOf(options.output, format) || format != PictureFormat::Pdf)
                return Fail("la SALIDA de --pdf ha de acabar en .pdf: " + Quoted(options.output));
            return true;
        }
        if (option == "--registros") {
            if (!Value(args, option, inline_, value)) return false;
            recordsGiven = true;
            // The list is cleared before it is read, so a second --registros replaces the first,
            // unlike --numeros and --orden, which add up.
            if (!ParseRecordList(value, options.records))
                return Fail("valor no válido para --registros: " + Quoted(value) +
                            " (números de registro desde 1 y tramos, como 1,3-5)");
            return true;
        }
        if (option == "--numeros") {
            return Value(args, option, inline_, value) &&
                   RangedChoice<NumberSet>(option, value,
                                           {{"todos", NumberSet::All},
                                            {"pares", NumberSet::Even},
                                            {"impares", NumberSet::Odd}},
                                           options.numbers);
        }
        if (option == "--orden") {
            return Value(args, option, inline_, value) &&
                   RangedChoice<bool>(option, value, {{"ascendente", false}, {"descendente", true}},
                                      options.descending);
        }
        if (option == "--edicion") {
            editionGiven = true;
            return Value(args, option, inline_, value) &&
                   Choice<EditionChoice>(
                       option, value,
                       {{"completa", EditionChoice::Full}, {"basica", EditionChoice::Basic}},
                       options.edition);
        }
        return Fail("opción desconocida: " + arg);
    }

    bool Finish() {
        const ReportMode mode = options.mode;
        const bool picture = mode == ReportMode::Chart || mode == ReportMode::Pdf;
        if (recordsGiven && mode != ReportMode::Pdf && mode != ReportMode::Xlsx &&
            mode != ReportMode::Events)
            return Fail("--registros solo vale con --pdf, --xlsx o --eventos");
        if (editionGiven && !picture) return Fail("--edicion solo vale con --grafico o --pdf");
        if (options.keyGiven && mode == ReportMode::Chart)
            return Fail("--clave no vale con --grafico, que dibuja un solo registro");
        if (words.empty()) return Fail("falta el FICHERO de resultados");
        // The word right after --csv or --csv-es is its SALIDA when other words follow.
        if (outputWord >= 0 && words.size() >= 2) {
            // "--csv out.csv datos.tbl" gives the words out.csv and datos.tbl with outputWord 0,
            // so out.csv becomes the output and datos.tbl the file. "--csv datos.tbl" has a single
            // word, which stays a file, and the CSV goes to the standard output. Words before the
            // option count too: in "datos.tbl --csv out.csv" outputWord is 1.
            options.output = words[static_cast<std::size_t>(outputWord)];
            words.erase(words.begin() + outputWord);
            // Catches "--csv lunes.tbl martes.tbl", where the first results file has just been
            // taken as the output and would otherwise go on as the file to write.
            if (EndsWith(options.output, ".tbl"))
                return Fail("la SALIDA de " + std::string(ModeOption(mode)) +
                            " no puede ser un fichero .tbl: " + Quoted(options.output) +
                            " (para escribir en la salida estándar, «-» como SALIDA)");
        }
        if (mode == ReportMode::Chart && words.size() > 1)
            return Fail("sobra el argumento " + Quoted(words[1]) +
                        ": --grafico dibuja un registro de un solo FICHERO");
        options.files = words;
        // From here on an empty output stands for the standard output, so "-" is brought to that
        // form.
        if (options.output == "-") options.output.clear();
        return true;
    }
};

}  // namespace

bool InRanges(const std::vector<RecordRange>& ranges, int position) {
    if (ranges.empty()) return true;
    for (const RecordRange& range : ranges) {
        // position counts from 0 and the ranges from 1: position 2 is record 3 and falls in 3-5,
        // while position 1 does not.
        if (position + 1 >= range.first && position + 1 <= range.last) return true;
    }
    return false;
}

bool ParseRecordList(const std::string& text, std::vector<RecordRange>& ranges) {
    ranges.clear();
    std::string_view rest(text);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const std::size_t dash = item.find('-');
        RecordRange range;
        // An empty item fails here, which refuses "", "1,,3" and "1,". An accepted list therefore
        // holds at least one range and cannot be mistaken for the empty one that stands for every
        // record.
        if (!ParsePositive(item.substr(0, dash), range.first)) return false;
        range.last = range.first;
        // For "1,3-5" the item "1" has no dash and becomes 1 to 1; the item "3-5" then gives 3 to
        // 5. "1-3-5" fails, because "3-5" after the first dash is not a whole number.
        if (dash != item.npos && !ParsePositive(item.substr(dash + 1), range.last)) return false;
        if (range.last < range.first) return false;
        // Ranges keep the order written and may overlap; nothing is merged. When a later item
        // fails, those already read remain in ranges.
        ranges.push_back(range);
        if (comma == rest.npos) return true;
        rest.remove_prefix(comma + 1);
    }
}

bool ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                        std::string& error) {
    // The parser below holds references to options and error, so it fills the caller's objects
    // directly. After a false result options may be half filled, and error is not cleared on
    // success.
    options = ReportOptions{};
    Parser parser(options, error);
    Args list(args);
    bool optionsEnded = false;
    while (!list.AtEnd()) {
        const std::string arg = list.Take();
        // The first "--" is dropped and whatever follows is a word, so a file named "-a.tbl" can
        // be given after it. A second "--" is itself a word.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(arg)) {
            if (!parser.Option(list, arg)) return false;
            // Returning here skips Finish, so "--ayuda" needs no FICHERO and later arguments are
            // not looked at. A mistake before it is still reported first.
            if (options.mode == ReportMode::Help || options.mode == ReportMode::Version)
                return true;
        } else {
            parser.words.push_back(arg);
        }
    }
    return parser.Finish();
}

std::string ReportHelpText() {
    // A raw string, so spaces and line breaks are shown as typed. It opens directly at "Uso" to
    // avoid a blank first line. Nothing ties it to Parser::Option, so a change to an option's
    // values or endings has to be repeated here by hand.
    return R"(Uso: vadov-informe [OPCIONES] FICHERO...

Lee ficheros de resultados de VADOV (de cualquiera de las dos ediciones) como los lee
«Cargar», sin escribir nunca en ellos, y saca sus registros en forma de tabla, de CSV, de hoja
de cálculo, de gráfico o de informe. Con varios ficheros, uno tras otro en el orden dado.

  (sin opción)              la tabla de registros, a la salida estándar
  --ventana [FICHERO...]    la ventana de informes: ver, imprimir y exportar registros
  --csv [SALIDA]            CSV (RFC 4180, UTF-8) a SALIDA o, sin ella, a la salida estándar
  --csv-es [SALIDA]         CSV para hojas de cálculo en español (punto y coma, coma decimal, BOM)
  --xlsx SALIDA.xlsx        hoja de cálculo con celdas de su tipo y un gráfico por registro de
                            --registros
  --grafico K SALIDA        el gráfico del registro K como PNG, SVG o PDF según la extensión
  --pdf SALIDA.pdf          el informe: una página A4 por registro
  --eventos SALIDA.csv      los sucesos del test (cada pulsación, acierto o error, las
                            reordenaciones, el metrónomo y el final) de los registros que los
                            tienen en su fichero .eventos.csv, una fila por suceso
  --registros LISTA         registros elegidos para --pdf, --xlsx o --eventos (p. ej. 1,3-5)
  --clave CLAVE             solo los registros cuya clave empieza por CLAVE
  --numeros todos|pares|impares[:LISTA]   serie de números del test (de LISTA), la de los
                                          gráficos; con cualquier salida
  --orden ascendente|descendente[:LISTA]  sentido del test (de LISTA), el de sus mitades; con
                                          cualquier salida
  --edicion completa|basica          tamaño de ventana y marco del gráfico (por el número de campos
                                     del registro si no se da)
  --ayuda, -h               esta ayuda
  --version                 la versión

Los registros se cuentan desde 1 en cada fichero, en el orden de sus líneas; una línea vacía o
ajena también es un registro. La clave es la que muestra «Elección de registro». Un registro
que no es de VADOV (un número de campos que no es 102 ni 104, un tiempo que no es un número,
líneas acabadas en LF sin CR, texto en UTF-8) se marca «ajeno» y se avisa de él, con su
número, en la salida de errores; el código de salida sigue siendo 0.

Tabla: número de registro (y fichero, con varios), clave, edición, el tiempo total guardado en
el registro, los aciertos (números con un tiempo mayor que 0), la media, la mediana y la
desviación típica (DT) del tiempo por número de los aciertos y la razón entre las dos mitades
(«n/c» si no consta el orden del test: dese con --orden);
según el ancho de la terminal (80 columnas si no es una), también el tiempo corregido, la
corrección, la tarea preliminar y los cinco números más lentos. Segundos con coma decimal; las
cifras, de los tiempos en centésimas, redondeadas a la centésima (la mitad hacia arriba).

CSV: una fila de cabecera y una fila por registro con registro, clave, campos, tiempo_total,
correccion, tarea_preliminar, t00 ... t99 (el tiempo de cada número, en segundos), fichero y
aviso (por qué el registro no es de VADOV). Los números llevan los decimales que tiene el
fichero, con punto (con coma en --csv-es); un campo que no es un número se lee como 0, igual
que en «Cargar»; un campo que el registro no tiene, y el tiempo de un número no alcanzado,
quedan vacíos. Lea las claves como texto (R: colClasses; pandas: dtype=str); para hojas de
cálculo, mejor --xlsx. En --csv-es, un texto que
empieza por «=», «+», «-», «@», TAB o CR va tras un apóstrofo, para que la hoja de cálculo no
lo tome por una fórmula. Con SALIDA «-», o sin SALIDA, el CSV va a la salida estándar.

Gráfico e informe: el panel de resultados de la ventana principal, dibujado como lo dibuja el
programa tras cargar el registro. El registro no guarda la serie ni el sentido del test: se
dibuja con los que dan --numeros y --orden (elección del examinador, para los registros de
LISTA o para todos), si no con los que dicen los tiempos, y si tampoco, con todos los números
en sentido ascendente; la página dice cuál, y si no consta el orden no da las mitades. Cada página lleva el fichero, el registro, la clave,
la edición, la fecha del informe, las cifras del registro y líneas para el examinador, las
observaciones y la firma. Con un informe largo, el avance se ve en la terminal.

Códigos de salida: 0 bien; 1 uso incorrecto (opción desconocida, falta un argumento, valor no
válido, una salida dada dos veces); 2 un fichero no se puede leer (el mensaje dice por qué); 3
el registro pedido no existe, o ninguno tiene la clave de --clave; 4 la salida no se puede
escribir (el mensaje dice por qué); 5 un fichero no tiene ningún registro de VADOV (con varios,
los demás salen igual).

Ejemplos:
  vadov-informe datos.tbl
  vadov-informe --csv datos.csv datos.tbl
  vadov-informe --xlsx datos.xlsx --registros 1-3 lunes.tbl martes.tbl
  vadov-informe --grafico 3 registro3.png datos.tbl
  vadov-informe --pdf informe.pdf --registros 1,3-5 --numeros pares:3 datos.tbl
  vadov-informe --pdf garcia.pdf --clave García *.tbl
)";
}
