// The blobs of one kind made in one export, keyed by the file name exactly as it was requested
// (case matters), so that each file is compiled once per export. The cache numbers its blobs in
// the order they were made and keeps that order for the binary world file's lists.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Export_Run;

template <class Blob>
class Blob_Cache {
public:
    explicit Blob_Cache(Export_Run& run) : Run(run) {}
    ~Blob_Cache() { Clear(); }
    Blob_Cache(const Blob_Cache&) = delete;
    Blob_Cache& operator=(const Blob_Cache&) = delete;

    // The blob of that name with one reference for the caller, who releases it. A name not
    // asked for before in this export is compiled first; its blob is numbered after the compile,
    // so blobs of this kind that the compile itself makes cannot come between.
    Blob* Get_Or_Compile(const char* name) {
        std::string key = name ? name : "";
        auto found = By_Name.find(key);
        if (found != By_Name.end()) {
            found->second->Add_Ref();
            return found->second;
        }
        Blob* blob = new Blob(Run, key.c_str());
        blob->Id = static_cast<int32_t>(In_Order.size() + 1);
        In_Order.push_back(blob);
        By_Name.emplace(std::move(key), blob);
        blob->Add_Ref();
        return blob;
    }

    // The blobs in the order they were made (Id order); the cache keeps their references.
    const std::vector<Blob*>& Blobs() const { return In_Order; }
    // How many blobs of the kind this export made.
    uint32_t Count() const { return static_cast<uint32_t>(In_Order.size()); }

    // Releases the cache's reference of every blob, first made first.
    void Clear() {
        By_Name.clear();
        for (Blob* blob : In_Order) blob->Release();
        In_Order.clear();
    }

private:
    Export_Run& Run;
    std::vector<Blob*> In_Order;
    std::unordered_map<std::string, Blob*> By_Name;
};
