-- Once the module's layer is installed, the demo's quality staff join its
-- roles, as a plant's administrator makes them members: both may work with
-- the module, and cq_supervisor may also correct a block's sector and reason.
GRANT norda_user TO cq_qualidade, cq_supervisor;
GRANT norda_supervisor TO cq_supervisor;
