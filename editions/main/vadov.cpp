// vadov: the full edition.
#include "app/vadov_app.h"
#include "editions/full_edition.h"

int main() {
    TVadovApp app(FullEdition);
    return app.Run();
}
