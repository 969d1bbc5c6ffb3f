#pragma once

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}
namespace Persistance_Kvf {
class IKvfReaderSource;
}

namespace Application_Velmar {

class CAsyncQueryManager;
class CKvfFileCache;
class CVlmAdaptorSet;
class CVlmDocument;

// What the graph and value views work with; none is owned. The query manager must outlive
// the view (the value view may instead be detached from it first).
struct SVlmViewServices {
    CVlmDocument* document = nullptr;
    CAsyncQueryManager* queries = nullptr;
    CKvfFileCache* cache = nullptr;                        // null: no cache
    Persistance_Kvf::IKvfReaderSource* source = nullptr;   // null: the file system
    Application_Velmar_Configuration::CVlmCnfConfigFile* configuration = nullptr; // null: the defaults
    CVlmAdaptorSet* adaptors = nullptr;                    // the application's shared adaptors
};

} // namespace Application_Velmar
