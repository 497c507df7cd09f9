// The object manager's loads and saves: each runs one storage bracket, which ends and releases
// the storage on every way out.
#include <sys/stat.h>

#include "codelist_editor/model/cl_db_storage.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/cl_storage.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "outside/database_tasks/database_task.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelmo {
namespace {

using E = CCLObjectException;

constexpr char kDefaultLayer[] = "Default";

// The answer is whatever platform::FileExists gives, so whether a folder at that path counts is
// decided there.
bool IsRegularFile(const std::string& path) {
    return platform::FileExists(path);
}

// Compares device and inode numbers rather than text, so two spellings of a path, or a link and
// its target, count as one file. When either path can't be examined the result is false, so two
// missing files don't match even if their paths are equal.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The text after the last '.' of the file name, or nothing when it has none.
bool Extension(const std::string& path, std::string& extension) {
    // The folder part is dropped first, so a dot in a folder name is not taken for an extension:
    // "/data.v2/list" has none. "a.b.crf" gives "crf", and "list." succeeds with an empty
    // extension.
    const std::string name = platform::BaseName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    extension = name.substr(dot + 1);
    return true;
}

}  // namespace

// Ends and releases the storage when the operation that opened it leaves, however it leaves.
class StorageBracketEnd {
public:
    // Holds a reference to the owner's pointer, not the storage itself, so End empties the
    // manager's own storage_. Build it right after BeginStorage has succeeded; before that there
    // is no opened storage to end.
    explicit StorageBracketEnd(std::unique_ptr<CCLStorage>& storage) : storage_(storage) {}
    ~StorageBracketEnd() { End(); }
    StorageBracketEnd(const StorageBracketEnd&) = delete;
    StorageBracketEnd& operator=(const StorageBracketEnd&) = delete;
    // May be called early and again from the destructor: the first call leaves the pointer null
    // and later ones return at once. Callers use this to close the storage before they raise an
    // error or go on to other work.
    void End() {
        if (!storage_) return;
        // Nothing is left to save at this point; the storage goes all the same, and a failed
        // end says so (it cannot go on from a destructor).
        try {
            // The two handlers matter most on the way out of the destructor, where an escaping
            // exception would terminate the program.
            storage_->EndAccess();
        } catch (const CCLException& e) {
            e.ReportError();
        } catch (const CDatabaseTaskException&) {
            CCLObjectException(CCLObjectException::kCodelist, CCLObjectException::kDBError, {})
                .ReportError();
        }
        // Stands after the handlers so that the storage is released even when EndAccess threw.
        storage_.reset();
    }

private:
    std::unique_ptr<CCLStorage>& storage_;
};

// Shows the database's own message for code -1 and stays silent for other codes. Callers here
// raise a CCLObjectException afterwards, so the failure still reaches the user or the caller in
// either case.
void CCLObjectManager::ReportDBException(const CCLDBException& e) {
    if (e.GetCode() == -1) e.ReportError();
}

// A storage mode without a case leaves storage_ as it was. Between brackets that is null, which
// BeginStorage checks for and turns into kDBError.
void CCLObjectManager::CreateStorage() {
    switch (settings_.storageMode) {
        case kDatabaseStorage:
            storage_ = std::make_unique<CCLDBStorage>(this, template_);
            break;
        case kNullStorage:
        case kNullStorage2:
            storage_ = std::make_unique<CCLNullStorage>(this);
            break;
        default:
            break;
    }
}

void CCLObjectManager::ReleaseStorage() {
    storage_.reset();
}

// The guard that ends a bracket is built after this returns, so a failed opening has to release
// the storage here. On success storage_ is set and stays so until the caller's StorageBracketEnd
// runs.
void CCLObjectManager::BeginStorage() {
    try {
        CreateStorage();
        if (!storage_) RaiseObjectError(E::kCodelist, E::kDBError, {});
        storage_->BeginAccess();
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        ReleaseStorage();
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    } catch (const CDatabaseTaskException&) {
        // The project database is not reachable: the same message as a failed database.
        ReleaseStorage();
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    }
}

// The first list read decides the template for the whole manager. Callers therefore run this
// before they add the list to codelists_; once a list is held or a template number is set, it does
// nothing.
void CCLObjectManager::TakeTemplateOf(const CCLCodelist& codelist) {
    if (!codelists_.empty() || template_.GetNumber() != 0) return;
    // A list of a class the file lacks is no fault of the installation: the message says which
    // class and which file.
    const uint16_t number = codelist.GetTemplateId();
    // Checked before Load so that a missing class leaves the current template untouched.
    if (!template_.Lists(number))
        RaiseObjectError(E::kCodelist, E::kPlainText,
                         kelmo::FormatText(kelmo::Strings().Text(kelmo::IDS_TEMPLATE_CLASS_MISSING),
                                           {template_.GetFilePath(), std::to_string(number)}) +
                             "\n" + kelmo::Strings().Load(kelmo::IDS_ADD_CLASS_TEMPLATE));
    template_.Load(number);
    settings_.layersShown = template_.LayerOn().GetValue() != 0 ? 1 : 0;
}

// Leaves the name empty when index is past the last stored location, and returns before the
// template is touched; ReadWorkingFolder takes the empty name as the end of its loop. Needs an
// open storage bracket.
void CCLObjectManager::ReadCodelistHeader(int index, CCLCodelist* codelist, bool loadContents) {
    try {
        storage_->ReadHeaderAt(index, *codelist);
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kCodelist, E::kCannotOpen, {});
    }
    if (codelist->GetName().empty()) return;
    TakeTemplateOf(*codelist);
    if (loadContents) {
        LoadLayers(codelist);
        ApplyDefaultAttributeNames(codelist);
    }
}

void CCLObjectManager::ReadWorkingFolder(bool loadContents) {
    BeginStorage();
    StorageBracketEnd end(storage_);
    try {
        // The number of lists isn't known beforehand. With three locations, indexes 0 to 2 each
        // add a list and index 3 comes back without a name and ends the loop. The null storage
        // fills in nothing, so there the loop ends at index 0.
        for (int i = 0;; ++i) {
            auto codelist = std::make_unique<CCLCodelist>(this, std::string(), -1,
                                                          CL_STATE_UNCHANGED, -1.0, "", "");
            ReadCodelistHeader(i, codelist.get(), loadContents);
            if (codelist->GetName().empty()) break;
            // Added after its header and requested contents were read, so a list that fails
            // halfway is freed and never joins codelists_. Lists read before the failure stay
            // there.
            codelists_.push_back(std::move(codelist));
        }
    } catch (const CCLObjectException&) {
        ClearAllSelection();
        throw;
    } catch (const CDatabaseTaskException&) {
        ClearAllSelection();
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    }
    ClearAllSelection();
}

// Reads by file path instead of location index, and loads the contents every time. A file without
// a list name gives an empty result and an unnamed list; the caller has to test for that, as no
// exception is thrown.
std::string CCLObjectManager::ReadCodelistFile(const std::string& path, CCLCodelist* codelist) {
    std::string text;
    try {
        text = storage_->ReadFileHeader(path, codelist);
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kCodelist, E::kCannotOpen, {});
    }
    if (codelist->GetName().empty()) return {};
    TakeTemplateOf(*codelist);
    LoadLayers(codelist);
    ApplyDefaultAttributeNames(codelist);
    return text;
}

// Existing layers are removed first, so loading a list twice doesn't double its contents. Layers
// are then read in turn, each with its codes before the next layer is asked for, and codes stored
// without a layer are fetched last.
void CCLObjectManager::LoadLayers(CCLCodelist* codelist) {
    while (codelist->GetLayerCount() > 0) codelist->RemoveLayer(codelist->GetLayer(0));
    try {
        for (int i = 0;; ++i) {
            auto layer = std::make_unique<CCLLayer>(this);
            storage_->ReadLayer(i, *codelist, *layer);
            if (layer->GetName().empty()) break;
            // The plain pointer is taken before the move, since the unique_ptr is empty
            // afterwards; the list then owns the layer.
            CCLLayer* const added = layer.get();
            if (!codelist->AddLayer(std::move(layer)))
                RaiseObjectError(E::kLayer, E::kOutOfMemory, {});
            LoadCodes(codelist, added);
        }
        // Codes of no layer are stored under layer id 0 and join the layer "Default".
        if (CCLLayer* existing = codelist->FindLayer(kDefaultLayer)) {
            const int32_t id = existing->GetId();
            // The storage looks codes up by the layer it is handed, so the layer borrows id 0 for
            // one more LoadCodes call, which appends the codes of no layer to those it already
            // has. Its own id is put back on both ways out; otherwise a later save would store the
            // layer under id 0.
            existing->SetId(0);
            try {
                LoadCodes(codelist, existing);
            } catch (...) {
                existing->SetId(id);
                throw;
            }
            existing->SetId(id);
        } else {
            auto layer = std::make_unique<CCLLayer>(this, kDefaultLayer, 0);
            LoadCodes(codelist, layer.get());
            // The layer is moved into the list when it received at least one code. With none, the
            // condition stops before the move and the temporary layer is discarded, so no empty
            // "Default" layer appears.
            if (layer->GetCodeCount() > 0 && !codelist->AddLayer(std::move(layer)))
                RaiseObjectError(E::kLayer, E::kOutOfMemory, {});
        }
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kLayer, E::kCannotOpen, {});
    }
}

// Appends to the codes the layer already holds, which LoadLayers relies on for its second pass
// over "Default". Database failures become object errors of kind kCode here, so the handler in
// LoadLayers doesn't relabel them as layer errors.
void CCLObjectManager::LoadCodes(CCLCodelist* codelist, CCLLayer* layer) {
    try {
        for (int i = 0;; ++i) {
            auto code = std::make_unique<CCLCode>(this);
            storage_->ReadCode(i, *codelist, *layer, *code);
            if (code->GetCode().empty()) break;
            CCLCode* const added = code.get();
            if (!layer->AddCode(std::move(code))) RaiseObjectError(E::kCode, E::kOutOfMemory, {});
            LoadAttributes(codelist, added);
            // Set after the attributes are in, so that a freshly loaded code counts as unchanged
            // whatever filling it did to its state.
            added->SetState(CL_STATE_UNCHANGED);
        }
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kCode, E::kCannotOpen, {});
    }
}

// Reads attributes by rising index until one comes back without a name. An attribute stored with
// an empty name would hide those behind it, which is why WriteCodelist refuses such names.
void CCLObjectManager::LoadAttributes(CCLCodelist* codelist, CCLCode* code) {
    try {
        for (int i = 0;; ++i) {
            auto attribute = std::make_unique<CCLAttribute>(this);
            storage_->ReadAttribute(i, *codelist, *code, *attribute);
            if (attribute->GetName().empty()) break;
            if (!code->AddAttribute(std::move(attribute)))
                RaiseObjectError(E::kAttribute, E::kOutOfMemory, {});
        }
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kAttribute, E::kCannotOpen, {});
    }
}

// Does nothing outside a storage bracket. A CCLDBException passes through to the caller, which
// OpenCodelistFile turns into kDBError.
void CCLObjectManager::ExtractFromControlDb(const std::string& rootFolder,
                                            const std::string& header) {
    if (storage_) storage_->ExtractCodelist(rootFolder, header);
}

// Failures raised as object or template exceptions end here as a message and false; an empty path
// gives false without a message. The bracket guard lives inside the outer try, so the storage is
// already closed when the handlers at the bottom show the message. The list joins codelists_ as
// the last step.
bool CCLObjectManager::OpenCodelistFile(const std::string& path) {
    if (path.empty()) return false;
    std::unique_ptr<CCLCodelist> codelist;
    try {
        BeginStorage();
        StorageBracketEnd end(storage_);
        try {
            if (!IsRegularFile(path)) RaiseObjectError(E::kCodelist, E::kOpenCodeNotFound, path);
            std::string extension;
            if (!Extension(path, extension))
                RaiseObjectError(E::kCodelist, E::kUnknownFileType, path);
            const bool control = platform::EqualsNoCase(extension, "ref");
            if (!control && !platform::EqualsNoCase(extension, "crf"))
                RaiseObjectError(E::kCodelist, E::kUnknownFileType, path);

            std::string listPath = path;
            try {
                // No list is passed because just the stored name is needed at this point. For a
                // "crf" file the name goes unused, but a file whose header can't be read is still
                // turned away here.
                const std::string header = storage_->ReadFileHeader(path, nullptr);
                if (control) {
                    ExtractFromControlDb(platform::DirName(path), header);
                    // The extraction writes the list's own file, which a control database of
                    // another name does not share.
                    listPath = header.empty() ? path.substr(0, path.rfind('.') + 1) + "crf"
                                              : CodelistFilePath(platform::DirName(path), header);
                }
            } catch (const CCLDBException& e) {
                ReportDBException(e);
                RaiseObjectError(E::kCodelist, E::kDBError, {});
            }
            // The file checked at the start was the control database; this one should have come
            // out of the extraction and may not exist.
            if (control && !IsRegularFile(listPath))
                RaiseObjectError(E::kCodelist, E::kOpenCodeNotFound, listPath);

            codelist = std::make_unique<CCLCodelist>(this, std::string(), -1, CL_STATE_UNCHANGED,
                                                     -1.0, "", "");
            try {
                ReadCodelistFile(listPath, codelist.get());
            } catch (const CCLTemplateException&) {
                ClearAllSelection();
                codelist.reset();
                throw;
            } catch (const CCLObjectException&) {
                ClearAllSelection();
                codelist.reset();
                throw;
            }
            if (codelist->GetName().empty()) {
                codelist.reset();
                ClearAllSelection();
                RaiseObjectError(E::kCodelist, E::kCannotOpen, path);
            }
            // Names are cut to eight characters and trimmed again, because the cut can leave
            // blanks at the end: "ABC 12  X" becomes "ABC 12". This comes before the duplicate
            // check, so two long names with the same first eight characters collide there.
            if (codelist->GetName().size() > 8)
                codelist->SetName(std::string(platform::Trim(codelist->GetName().substr(0, 8))));
            if (FindCodelist(codelist->GetName()) != -1) {
                codelist.reset();
                ClearAllSelection();
                RaiseObjectError(E::kCodelist, E::kAlreadyExists, path);
            }
            // A deleted list opened again from its file is back: the next SaveAll must not
            // remove the file it is held from.
            const std::string name = codelist->GetName();
            // Both name and file must match. A deleted list of the same name kept in another file
            // stays queued for removal.
            std::erase_if(deleted_, [&](const std::unique_ptr<CCLCodelist>& gone) {
                return platform::EqualsNoCase(gone->GetName(), name) &&
                       SameFile(gone->FilePath(), listPath);
            });
            codelists_.push_back(std::move(codelist));
        } catch (const CDatabaseTaskException&) {
            RaiseObjectError(E::kCodelist, E::kDBError, {});
        }
        end.End();
        return true;
    } catch (const CCLTemplateException& e) {
        e.ReportError();
        return false;
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return false;
    }
}

// Appends to both vectors without clearing them, one entry to each per list, so from equal lengths
// names[i] belongs to paths[i]. Lists without a name or a stored path are left out.
void CCLObjectManager::GetCodelistFiles(std::vector<std::string>& names,
                                        std::vector<std::string>& paths) {
    BeginStorage();
    StorageBracketEnd end(storage_);
    try {
        for (const auto& codelist : codelists_) {
            const std::string path = storage_->GetFilePathByName(codelist->GetName());
            if (codelist->GetName().empty() || path.empty()) continue;
            names.push_back(codelist->GetName());
            paths.push_back(path);
        }
    } catch (const CCLDBException& e) {
        ReportDBException(e);
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    } catch (const CDatabaseTaskException&) {
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    }
}

// Takes at most one entry, the first whose name matches exactly, case included. The database is
// removed before the entry is erased, so a failed removal keeps the list queued. The erase
// invalidates the iterator, hence the return straight after it.
void CCLObjectManager::RemoveStored(const CCLCodelist& codelist) {
    for (auto it = deleted_.begin(); it != deleted_.end(); ++it) {
        if ((*it)->GetName() != codelist.GetName()) continue;
        storage_->RemoveDatabase(**it);
        deleted_.erase(it);
        ClearAllSelection();
        return;
    }
}

// Writes depth first: a layer, then its first code with all its attributes, then the next code,
// and so on. It must run between CreateDatabase and CommitDatabase. Any failure leaves by
// exception, and WriteCodelist then puts the list's state back.
void CCLObjectManager::WriteLayers(CCLCodelist* codelist) {
    for (int l = 0; l < codelist->GetLayerCount(); ++l) {
        CCLLayer* layer = codelist->GetLayer(l);
        if (!layer) RaiseObjectError(E::kLayer, E::kSoftwareError, {});
        try {
            storage_->WriteLayer(*codelist, *layer);
        } catch (const CCLDBException& e) {
            ReportDBException(e);
            RaiseObjectError(0, E::kCannotSave, {});
        }
        for (int c = 0; c < layer->GetCodeCount(); ++c) {
            CCLCode* code = layer->GetCode(c);
            if (!code) RaiseObjectError(E::kCode, E::kSoftwareError, {});
            try {
                storage_->WriteCode(*codelist, *layer, *code);
            } catch (const CCLDBException& e) {
                ReportDBException(e);
                RaiseObjectError(E::kCode, E::kCannotSave, code->GetCode());
            }
            for (int a = 0; a < code->GetAttributeCount(); ++a) {
                CCLAttribute* attribute = code->GetAttribute(a);
                if (!attribute) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
                try {
                    storage_->WriteAttribute(*codelist, *code, *attribute);
                } catch (const CCLDBException& e) {
                    ReportDBException(e);
                    RaiseObjectError(E::kAttribute, E::kCannotSave, attribute->GetName());
                }
            }
        }
    }
}

// Returns false in one case, when the old file may not be replaced and the user has been told;
// other failures are thrown. Needs an open bracket.
bool CCLObjectManager::WriteCodelist(CCLCodelist* codelist) {
    // A list without a folder has no file to go to.
    if (codelist->GetFolder().empty())
        RaiseObjectError(E::kCodelist, E::kCannotSave, codelist->GetName());
    // An empty name would end its list in the stored file: everything after it would be lost.
    if (platform::Trim(codelist->GetName()).empty())
        RaiseObjectError(E::kCodelist, E::kInvalid, {});
    // The whole tree is checked before anything is written. The loaders stop at the first empty
    // layer, code or attribute name, so one such name would cut off what follows it. Names made of
    // blanks alone are refused too.
    for (int l = 0; l < codelist->GetLayerCount(); ++l) {
        const CCLLayer* layer = codelist->GetLayer(l);
        if (platform::Trim(layer->GetName()).empty()) RaiseObjectError(E::kLayer, E::kInvalid, {});
        for (int c = 0; c < layer->GetCodeCount(); ++c) {
            const CCLCode* code = layer->GetCode(c);
            if (platform::Trim(code->GetCode()).empty())
                RaiseObjectError(E::kCode, E::kInvalid, {});
            for (int a = 0; a < code->GetAttributeCount(); ++a)
                if (platform::Trim(code->GetAttribute(a)->GetName()).empty())
                    RaiseObjectError(E::kAttribute, E::kInvalid, code->GetCode());
        }
    }
    const std::string path = codelist->FilePath();
    if (!storage_->CanReplaceDatabase(*codelist)) {
        ReportCannotOverwrite(path);
        return false;
    }
    // The old file stays until the new database is complete; a failure leaves the list as it
    // was before the save, to be saved again.
    const int state = codelist->GetState();
    const int32_t id = codelist->GetId();
    const double modified = codelist->GetModified();
    // The inner handlers turn database errors into kCannotSave with the list's name; the outer one
    // catches those as well as exceptions of other types, so the list's fields are restored on
    // each failing path.
    try {
        try {
            storage_->CreateDatabase(*codelist);
        } catch (const CCLDBException& e) {
            ReportDBException(e);
            RaiseObjectError(E::kCodelist, E::kCannotSave, codelist->GetName());
        }
        WriteLayers(codelist);
        try {
            storage_->CommitDatabase(*codelist);
        } catch (const CCLDBException& e) {
            ReportDBException(e);
            RaiseObjectError(E::kCodelist, E::kCannotSave, codelist->GetName());
        }
    } catch (...) {
        codelist->SetState(state);
        codelist->SetId(id);
        codelist->SetModified(modified);
        throw;
    }
    SetDocumentTitle(codelist->GetName());
    return true;
}

// True also when there is no current list or it is unchanged, as nothing needs saving then. Unlike
// SaveAll, which picks lists in CL_STATE_CHANGED, this writes a list in any state but
// CL_STATE_UNCHANGED.
bool CCLObjectManager::SaveCurrentCodelist() {
    if (!codelist_ || codelist_->GetState() == CL_STATE_UNCHANGED) return true;
    BeginStorage();
    StorageBracketEnd end(storage_);
    // Kept in a local because RemoveStored may call ClearAllSelection midway; the save must go on
    // with the list it began with.
    CCLCodelist* const codelist = codelist_;
    try {
        try {
            // A stored list deleted under the same name gives way to this one.
            RemoveStored(*codelist);
        } catch (const CCLDBException& e) {
            ReportDBException(e);
            end.End();
            // A changed list whose predecessor could not be deleted gets the message that the file
            // can't be saved; other failures are shown as a database error.
            if (codelist->GetState() == CL_STATE_CHANGED &&
                platform::EqualsNoCase(e.GetFunctionName(), "DBM_Remove"))
                RaiseObjectError(0, E::kCannotSaveFile, {});
            RaiseObjectError(E::kCodelist, E::kDBError, {});
        }
        if (!WriteCodelist(codelist)) return false;
    } catch (const CDatabaseTaskException&) {
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    }
    end.End();
    if (CCLMainView* view = context_.mainView) view->AddToRecentFileList(codelist->FilePath());
    return true;
}

// Removes deleted lists first, then writes the changed ones. The other order could delete a file
// just written under a deleted list's name. A failed removal raises before any list is written.
bool CCLObjectManager::SaveAll() {
    BeginStorage();
    StorageBracketEnd end(storage_);
    bool saved = true;
    try {
        try {
            // Each deleted list stays queued until its stored copy is gone.
            while (!deleted_.empty()) {
                storage_->RemoveDatabase(*deleted_.front());
                deleted_.erase(deleted_.begin());
            }
        } catch (const CCLDBException& e) {
            ReportDBException(e);
            RaiseObjectError(E::kCodelist, E::kDBError, {});
        }
        for (const auto& codelist : codelists_) {
            if (codelist->GetState() != CL_STATE_CHANGED) continue;
            try {
                // A refused file doesn't stop the loop. With three changed lists and the second
                // one read-only, the first and third are saved and the result is false. An
                // exception does stop it, leaving later lists unsaved and still marked as changed.
                if (!WriteCodelist(codelist.get())) saved = false;
            } catch (const CCLDBException& e) {
                ReportDBException(e);
                end.End();
                if (platform::EqualsNoCase(e.GetFunctionName(), "DBM_Remove"))
                    RaiseObjectError(0, E::kCannotSaveFile, {});
                RaiseObjectError(E::kCodelist, E::kDBError, {});
            }
        }
    } catch (const CDatabaseTaskException&) {
        RaiseObjectError(E::kCodelist, E::kDBError, {});
    }
    return saved;
}

}  // namespace kelmo
