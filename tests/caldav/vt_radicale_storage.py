# Radicale's own file system storage, for the test servers, with changes that
# leave what the server answers as it was but keep a PUT quick however many
# events the collection holds. Radicale 3.1 does three things on every PUT
# that read the whole collection, so a first upload of thousands of events
# grows with the square of their number (10,000 events: hours):
#
# - The check that no other event has the new event's UID reads every event
#   (file, hash, cache entry). Here the UIDs of a collection are remembered
#   by file name; the list is read again whenever the collection's folder
#   changed other than through an upload or deletion seen here (its
#   modification time tells), so the check stays exact.
# - The cleaning of cache and history entries of deleted events scans both
#   cache folders. Those entries only take disk space (history entries go
#   after 30 days), which does not matter for a server that lives as long as
#   one test; the cleaning is left out.
# - No fsync: the storage is a temporary folder that goes with the test.
#
# Loaded through "[storage] type = vt_radicale_storage" with this folder on
# PYTHONPATH.

import os
import threading

from radicale.storage import multifilesystem


class Collection(multifilesystem.Collection):

    def _vt_stamp(self):
        return os.stat(self._filesystem_path).st_mtime_ns

    def _vt_uids(self):
        """The UID of each event by file name, read again when stale."""
        known = self._storage._vt_uids.get(self._filesystem_path)
        stamp = self._vt_stamp()
        if known is None or known[0] != stamp:
            known = (stamp, {item.href: item.uid for item in self.get_all()})
            self._storage._vt_uids[self._filesystem_path] = known
        return known[1]

    def has_uid(self, uid: str) -> bool:
        with self._storage._vt_uid_lock:
            return uid in self._vt_uids().values()

    def upload(self, href, item):
        with self._storage._vt_uid_lock:
            uids = self._vt_uids()
            uploaded = super().upload(href, item)
            uids[href] = uploaded.uid
            self._storage._vt_uids[self._filesystem_path] = (self._vt_stamp(), uids)
            return uploaded

    def delete(self, href=None):
        with self._storage._vt_uid_lock:
            self._storage._vt_uids.pop(self._filesystem_path, None)
            super().delete(href)

    def _clean_item_cache(self) -> None:
        pass

    def _clean_history(self) -> None:
        pass


class Storage(multifilesystem.Storage):

    _collection_class = Collection

    def __init__(self, configuration) -> None:
        super().__init__(configuration)
        self._filesystem_fsync = False
        self._vt_uid_lock = threading.Lock()
        self._vt_uids = {}
