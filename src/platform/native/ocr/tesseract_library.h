// Tesseract's C interface, loaded the first time text is read. Linked in, the library and all it
// pulls in (curl, archive, TLS and more, some forty libraries) would be loaded and initialised
// at every start of the panel, which reads text only for a chat shown as a picture.
#pragma once

#include <string>

#include <tesseract/capi.h>

namespace quillet::platform {

struct TesseractLibrary {
    // Why the library could not be loaded; the functions are set only when this is empty.
    std::string problem;
    decltype(&TessBaseAPICreate) create_api = nullptr;
    decltype(&TessBaseAPIDelete) delete_api = nullptr;
    decltype(&TessBaseAPIInit4) init = nullptr;
    decltype(&TessBaseAPIGetLoadedLanguagesAsVector) loaded_languages = nullptr;
    decltype(&TessDeleteTextArray) delete_text_array = nullptr;
    decltype(&TessDeleteText) delete_text = nullptr;
    decltype(&TessBaseAPISetPageSegMode) set_page_seg_mode = nullptr;
    decltype(&TessBaseAPISetImage) set_image = nullptr;
    decltype(&TessBaseAPISetSourceResolution) set_source_resolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIAnalyseLayout) analyse_layout = nullptr;
    decltype(&TessBaseAPIGetIterator) result_iterator = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessPageIteratorBoundingBox) bounding_box = nullptr;
    decltype(&TessPageIteratorNext) next_page_element = nullptr;
    decltype(&TessPageIteratorDelete) delete_page_iterator = nullptr;
    decltype(&TessResultIteratorGetPageIteratorConst) page_iterator_of = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) utf8_text = nullptr;
    decltype(&TessResultIteratorConfidence) confidence = nullptr;
    decltype(&TessResultIteratorNext) next_result = nullptr;
    decltype(&TessResultIteratorDelete) delete_result_iterator = nullptr;
    // OpenMP's omp_set_max_active_levels, when the library was built with OpenMP; else null.
    void (*set_max_active_levels)(int) = nullptr;
};

// The library, loaded on the first call (from any thread) and kept for the life of the program.
const TesseractLibrary& tesseract_library();

}  // namespace quillet::platform
