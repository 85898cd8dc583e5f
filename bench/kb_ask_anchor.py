#!/usr/bin/env python3
"""The anchor of the chat retrieval benchmark: jieba words and a plain BM25 over the labelled set's
notes, as one would try first. Prints recall@1, recall@5, MRR and the confident-false rate on the
test half; its confident line is chosen on the tuning half (the line that best separates right
first hits from unanswerable chats), as for the program's own retrieval."""
import json
import math
import sys
from collections import Counter

import jieba

K1, B = 1.5, 0.75
TOP_K = 5


def words(text):
    return [w for w in jieba.lcut(text.lower()) if w.strip() and any(ch.isalnum() for ch in w)]


class Bm25:
    def __init__(self, docs):
        self.docs = [Counter(d) for d in docs]
        self.lengths = [len(d) for d in docs]
        self.average = sum(self.lengths) / len(docs)
        df = Counter(w for d in self.docs for w in d)
        n = len(docs)
        self.idf = {w: math.log((n - f + 0.5) / (f + 0.5) + 1) for w, f in df.items()}

    def rank(self, query):
        terms = set(query)
        scores = []
        for i, doc in enumerate(self.docs):
            s = 0.0
            for t in terms:
                tf = doc.get(t, 0)
                if tf:
                    s += self.idf[t] * tf * (K1 + 1) / (tf + K1 * (1 - B + B * self.lengths[i] / self.average))
            if s > 0:
                scores.append((s, i))
        scores.sort(key=lambda x: (-x[0], x[1]))
        # The share of the query's rarity the best note reaches: a confidence from 0 up.
        ceiling = sum(self.idf.get(t, math.log(len(self.docs) + 1)) for t in terms) * (K1 + 1) or 1.0
        return [(s / ceiling, i) for s, i in scores[:TOP_K]]


def judge(chats, ranked, ids, line):
    answerable = [c for c in chats if c[1]]
    unanswerable = [c for c in chats if not c[1]]
    r1 = r5 = mrr = 0.0
    for c in answerable:
        hits = [ids[i] for _, i in ranked[c[0]]]
        found = [k for k, h in enumerate(hits) if h in c[1]]
        r1 += bool(found) and found[0] == 0
        r5 += bool(found)
        mrr += 1 / (found[0] + 1) if found else 0
    false = sum(1 for c in unanswerable if ranked[c[0]] and ranked[c[0]][0][0] >= line)
    right = sum(1 for c in answerable if ranked[c[0]] and ranked[c[0]][0][0] >= line and ids[ranked[c[0]][0][1]] in c[1])
    n = len(answerable)
    return r1 / n, r5 / n, mrr / n, false / len(unanswerable), right / n


def main():
    jieba.setLogLevel(60)
    data = json.load(open(sys.argv[1], encoding="utf-8"))
    split = sys.argv[2] if len(sys.argv) > 2 else "test"
    notes = data["notes"]
    ids = [n[0] for n in notes]
    index = Bm25([words(" ".join(n[1:])) for n in notes])
    ranked = {c[0]: index.rank(words(c[0])) for c in data["chats"]}
    tune = [c for c in data["chats"] if c[2] == "tune"]
    lines = sorted({s for hits in ranked.values() for s, _ in hits[:1]})
    line = max(lines, key=lambda l: (lambda q: q[4] - q[3])(judge(tune, ranked, ids, l)))
    r1, r5, mrr, false, _ = judge([c for c in data["chats"] if c[2] == split], ranked, ids, line)
    print(f"recall@1 {r1:.2f}  recall@5 {r5:.2f}  MRR {mrr:.2f}  confident-false {false:.2f}"
          f" (line {line:.3f} chosen on the tuning half)")


main()
