#include "platform/native/ocr/tesseract_library.h"

#include <dlfcn.h>

namespace quillet::platform {

namespace {

// Resolves one function into `slot`; the first that is missing names the problem.
template <typename Function>
void resolve(void* handle, const char* name, Function& slot, std::string& problem)
{
    if (!problem.empty())
        return;
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    if (slot == nullptr)
        problem = std::string("文字识别不可用：") + TESSERACT_SONAME + " 中没有 " + name;
}

TesseractLibrary load()
{
    TesseractLibrary library;
    // Kept open for good: engines made from it live until the program ends.
    void* handle = dlopen(TESSERACT_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        library.problem = std::string("文字识别不可用：无法加载 ") + TESSERACT_SONAME
            + "（请安装 tesseract-ocr）" + (reason != nullptr ? std::string("：") + reason : std::string());
        return library;
    }
    std::string& problem = library.problem;
    resolve(handle, "TessBaseAPICreate", library.create_api, problem);
    resolve(handle, "TessBaseAPIDelete", library.delete_api, problem);
    resolve(handle, "TessBaseAPIInit4", library.init, problem);
    resolve(handle, "TessBaseAPIGetLoadedLanguagesAsVector", library.loaded_languages, problem);
    resolve(handle, "TessDeleteTextArray", library.delete_text_array, problem);
    resolve(handle, "TessDeleteText", library.delete_text, problem);
    resolve(handle, "TessBaseAPISetPageSegMode", library.set_page_seg_mode, problem);
    resolve(handle, "TessBaseAPISetImage", library.set_image, problem);
    resolve(handle, "TessBaseAPISetSourceResolution", library.set_source_resolution, problem);
    resolve(handle, "TessBaseAPIRecognize", library.recognize, problem);
    resolve(handle, "TessBaseAPIAnalyseLayout", library.analyse_layout, problem);
    resolve(handle, "TessBaseAPIGetIterator", library.result_iterator, problem);
    resolve(handle, "TessBaseAPIClear", library.clear, problem);
    resolve(handle, "TessPageIteratorBoundingBox", library.bounding_box, problem);
    resolve(handle, "TessPageIteratorNext", library.next_page_element, problem);
    resolve(handle, "TessPageIteratorDelete", library.delete_page_iterator, problem);
    resolve(handle, "TessResultIteratorGetPageIteratorConst", library.page_iterator_of, problem);
    resolve(handle, "TessResultIteratorGetUTF8Text", library.utf8_text, problem);
    resolve(handle, "TessResultIteratorConfidence", library.confidence, problem);
    resolve(handle, "TessResultIteratorNext", library.next_result, problem);
    resolve(handle, "TessResultIteratorDelete", library.delete_result_iterator, problem);
    // Looked up in the library's own dependencies; a build without OpenMP has none to limit.
    library.set_max_active_levels
        = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_max_active_levels"));
    return library;
}

}  // namespace

const TesseractLibrary& tesseract_library()
{
    static const TesseractLibrary library = load();
    return library;
}

}  // namespace quillet::platform
