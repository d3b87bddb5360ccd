"""A generated nested registry of realistic shape: models with annotated fields (primary keys,
dimensions, metrics, some declared on views over a base model, join markers) and top-level joins.
1 000 models of 100 fields with one role each come to about 5 MB of compact JSON."""

import json

AGGS = ["count", "count_distinct", "sum", "avg", "min", "max", "expression"]


def nested_registry(models=1000, fields=100):
    out = []
    for m in range(models):
        fs = []
        for f in range(fields):
            column = f"c{f}"
            k = f % 10
            if k == 0:
                role = {"kind": "primary_key"}
            elif k < 5:
                role = {"kind": "dimension"}
                if f % 3 == 0:
                    role["label_column"] = column + "_l"
                if f % 7 == 0:
                    role["pii"] = True
            elif k < 9:
                role = {"kind": "metric", "agg": AGGS[f % 7]}
                if f % 4 == 0:
                    role["name"] = f"m{f}"
                if m and f % 8 == 5:
                    role["of"] = {"model": f"model_{m - 1}", "column": column}
            else:
                role = {"kind": "join", "to_model": f"model_{(m + 1) % models}"}
            field = {"column": column, "roles": [role]}
            if f % 5 == 0:
                field["type"] = "bigint"
            fs.append(field)
        model = {"name": f"model_{m}", "description": f"Model {m}", "table": f"s.t_{m}", "fields": fs}
        if m % 50 == 1:
            model.update(is_view=True, over=f"model_{m - 1}")
        out.append(model)
    joins = [{"left": f"model_{m}", "right": f"model_{(m + 1) % models}", "on": [["c9", "c0"]]} for m in range(models)]
    return {"models": out, "joins": joins}


def nested_registry_text(**kwargs):
    return json.dumps(nested_registry(**kwargs), separators=(",", ":"))
